#pragma once
// Text with attributes over runs of it: font, colour, paragraph style and an
// optional link. The paragraph style of a text is that of its first run.
// Offsets are UTF-8 byte offsets at character boundaries.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/graphics/Font.h"
#include "core/graphics/Ink.h"
#include "core/graphics/Styled.h"

namespace quirewell {

struct TextAttributes {
    Font font;
    Color color = Ink::text;
    ParagraphStyle paragraph;
    std::optional<std::string> link;  // the link as written in the text; made clickable when drawn
    bool underline = false;           // a single underline

    friend bool operator==(const TextAttributes&, const TextAttributes&) = default;
};

class AttributedText {
public:
    struct Run {
        size_t begin = 0;
        size_t end = 0;
        TextAttributes attributes;
        friend bool operator==(const Run&, const Run&) = default;
    };

    AttributedText() = default;
    AttributedText(std::string_view text, const TextAttributes& attributes) { append(text, attributes); }

    // Appends text (made valid UTF-8, C0 controls but tab and line feed made
    // U+FFFD) with its attributes; empty text adds nothing.
    AttributedText& append(std::string_view text, const TextAttributes& attributes);
    AttributedText& append(const AttributedText& other);

    const std::string& string() const { return text_; }
    const std::vector<Run>& runs() const { return runs_; }
    bool empty() const { return text_.empty(); }
    size_t size() const { return text_.size(); }
    size_t utf16Length() const;

    // The part [begin, end) with its attributes.
    AttributedText slice(size_t begin, size_t end) const;
    // The style that governs the layout: the first run's paragraph style.
    ParagraphStyle paragraph() const { return runs_.empty() ? ParagraphStyle{} : runs_.front().attributes.paragraph; }

    friend bool operator==(const AttributedText&, const AttributedText&) = default;

private:
    std::string text_;
    std::vector<Run> runs_;
};

}  // namespace quirewell
