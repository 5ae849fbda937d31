#pragma once
// A message's formatted body read from its archive: the text, in which each
// attachment stands as one U+FFFC, and the runs of attributes over it (which
// message part a stretch belongs to, attachment GUIDs, links, mentions).
// Run locations and lengths count UTF-16 code units, as the archive gives them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quirewell {

struct AttributedBody {
    static constexpr char32_t attachmentMarker = 0xFFFC;

    struct Run {
        int64_t location = 0;
        int64_t length = 0;
        std::optional<int64_t> partIndex;
        std::optional<std::string> attachmentGUID;
        std::optional<std::string> link;
        std::optional<std::string> mention;
        friend bool operator==(const Run&, const Run&) = default;
    };

    std::string text;
    std::vector<Run> runs;

    // None when the bytes do not decode or do not hold an attributed string.
    static std::optional<AttributedBody> fromData(std::string_view bytes);

    std::vector<std::string> attachmentGUIDs() const;
    // The text without attachment markers, trimmed of white space and line breaks.
    std::string plainText() const { return plainText(text); }
    static std::string plainText(std::string_view text);

    friend bool operator==(const AttributedBody&, const AttributedBody&) = default;
};

}  // namespace quirewell
