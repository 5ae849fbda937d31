/*
 * Turns archive bytes into a body, and a body into its attachment GUIDs and plain text. fromData
 * decodes the bytes and passes the root object to ArchivedValues, which builds the text and runs;
 * a decoding failure and a missing root both end as none.
 */
#include "core/store/AttributedBody.h"

#include "core/base/Utf8.h"
#include "core/base/Whitespace.h"
#include "core/intl/Unicode.h"
#include "core/store/ArchivedValues.h"

namespace quirewell {

std::optional<AttributedBody> AttributedBody::fromData(std::string_view bytes) {
    try {
        // The archive has to stay alive during the conversion, which reads views into it; the body
        // returned owns its strings.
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
    // GUIDs come in run order, and one carried by several runs is listed once for each.
    for (const Run& run : runs)
        if (run.attachmentGUID) out.push_back(*run.attachmentGUID);
    return out;
}

std::string AttributedBody::plainText(std::string_view text) {
    std::string kept;
    // These are the UTF-8 bytes of U+FFFC; text without them is copied with no decoding.
    if (text.find("\xEF\xBF\xBC") == std::string_view::npos) {
        kept.assign(text);
    } else {
        // A marker that a neighbour joins into a larger character is not a marker on its own.
        const std::vector<char32_t> points = Utf8::codePoints(text);
        kept.reserve(text.size());
        for (size_t i = 0; i < points.size(); ++i) {
            const bool joined = (i > 0 && Unicode::joinsNextCharacter(points[i - 1])) ||
                                (i + 1 < points.size() && Unicode::extendsPreviousCharacter(points[i + 1]));
            if (points[i] != attachmentMarker || joined) Utf8::append(kept, points[i]);
        }
    }
    return std::string(trimmed(kept));
}

}  // namespace quirewell
