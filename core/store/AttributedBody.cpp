#include "core/store/AttributedBody.h"

#include "core/base/Utf8.h"
#include "core/base/Whitespace.h"
#include "core/platform/CharacterProperties.h"
#include "core/store/ArchivedValues.h"

namespace quirewell {
namespace {

// The code point that ends at `end` and where it starts; text is valid UTF-8.
std::pair<char32_t, size_t> lastCodePoint(std::string_view text, size_t end) {
    size_t start = end - 1;
    while (start > 0 && end - start < 4 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    const auto points = Utf8::codePoints(text.substr(start, end - start));
    return {points.empty() ? U'\0' : points.back(), start};
}

std::string trimmed(std::string_view text) {
    size_t first = 0;
    while (first < text.size()) {
        size_t next = first + 1;
        while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80) ++next;
        const auto points = Utf8::codePoints(text.substr(first, next - first));
        if (points.size() != 1 || !isUnicodeWhitespace(points[0])) break;
        first = next;
    }
    size_t last = text.size();
    while (last > first) {
        const auto [point, start] = lastCodePoint(text, last);
        if (!isUnicodeWhitespace(point)) break;
        last = start;
    }
    return std::string(text.substr(first, last - first));
}

}  // namespace

std::optional<AttributedBody> AttributedBody::fromData(std::string_view bytes) {
    try {
        const TypedStream::Archive archive = TypedStream::decode(bytes);
        const TypedStream::Object* root = archive.rootObject();
        if (!root) return std::nullopt;
        ArchivedValues::Budget budget;
        return ArchivedValues::attributedBody(*root, 0, budget);
    } catch (const TypedStream::Failure&) {
        return std::nullopt;
    }
}

std::vector<std::string> AttributedBody::attachmentGUIDs() const {
    std::vector<std::string> out;
    for (const Run& run : runs)
        if (run.attachmentGUID) out.push_back(*run.attachmentGUID);
    return out;
}

std::string AttributedBody::plainText(std::string_view text) {
    std::string kept;
    if (text.find("\xEF\xBF\xBC") == std::string_view::npos) {
        kept.assign(text);
    } else {
        // A marker that a neighbour joins into a larger character is not a marker on its own.
        const std::vector<char32_t> points = Utf8::codePoints(text);
        kept.reserve(text.size());
        for (size_t i = 0; i < points.size(); ++i) {
            const bool joined = (i > 0 && CharacterProperties::joinsNextCharacter(points[i - 1])) ||
                                (i + 1 < points.size() && CharacterProperties::extendsPreviousCharacter(points[i + 1]));
            if (points[i] != attachmentMarker || joined) Utf8::append(kept, points[i]);
        }
    }
    return trimmed(kept);
}

}  // namespace quirewell
