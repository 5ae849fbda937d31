/*
 * Builds text together with runs of attributes over its bytes. Everything enters through the first
 * append, which repairs invalid UTF-8, replaces control characters and extends or adds a run;
 * joining and slicing go through it too. The runs therefore cover the text in order, without gaps.
 */
#include "core/graphics/AttributedText.h"

#include <algorithm>

#include "core/base/Utf8.h"

namespace quirewell {
namespace {

bool isDroppedControl(char c) { return static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n'; }

// Pango ends a text at a NUL and mishandles other C0 controls, so they become
// U+FFFD here, where every page text enters, for measuring and drawing alike.
void appendPrintable(std::string& out, std::string_view text) {
    if (std::none_of(text.begin(), text.end(), isDroppedControl)) {
        out.append(text);
        return;
    }
    for (const char c : text) {
        if (isDroppedControl(c))
            out.append("\xEF\xBF\xBD");
        else
            out.push_back(c);
    }
}

}  // namespace

AttributedText& AttributedText::append(std::string_view text, const TextAttributes& attributes) {
    if (text.empty()) return *this;
    // The run's end is read from text_ after appending, because the text may grow on the way: one
    // replaced control byte becomes three.
    const size_t begin = text_.size();
    if (Utf8::isValid(text))
        appendPrintable(text_, text);
    else
        appendPrintable(text_, Utf8::makeValid(text));
    if (!runs_.empty() && runs_.back().attributes == attributes)
        runs_.back().end = text_.size();
    else
        runs_.push_back(Run{begin, text_.size(), attributes});
    return *this;
}

AttributedText& AttributedText::append(const AttributedText& other) {
    for (const Run& run : other.runs_)
        append(std::string_view(other.text_).substr(run.begin, run.end - run.begin), run.attributes);
    return *this;
}

size_t AttributedText::utf16Length() const { return Utf8::utf16Length(text_); }

// Takes byte offsets and clamps the end. Slicing 2 to 5 over runs 0–3 and 3–8 of plain ASCII gives
// runs 0–1 and 1–3.
AttributedText AttributedText::slice(size_t begin, size_t end) const {
    end = std::min(end, text_.size());
    AttributedText part;
    if (begin >= end) return part;
    for (const Run& run : runs_) {
        const size_t from = std::max(run.begin, begin);
        const size_t to = std::min(run.end, end);
        if (from < to) part.append(std::string_view(text_).substr(from, to - from), run.attributes);
    }
    return part;
}

}  // namespace quirewell
