/*
 * Writes a text with its attachments and links as an archived attributed string. archive makes the
 * text valid, unitAttributes gives every UTF-16 unit its part, GUID and link, and the loop in
 * archive joins neighbouring units with equal attributes into runs. BodyWriter sends all objects
 * through one encoder, so the order of calls is the order in the archive. Attributes travel as
 * indexes into the caller's lists until a dictionary is written.
 */
#include "core/store/AttributedBodyWriter.h"

#include <cstdint>
#include <limits>
#include <map>
#include <optional>

#include "core/base/Utf8.h"
#include "core/store/TypedStreamWriter.h"

namespace quirewell::AttributedBodyWriter {
namespace {

// The attributes of one UTF-16 unit of the text.
struct UnitAttributes {
    int64_t partIndex = 0;
    int guid = -1;  // index into the attachment GUIDs
    int link = -1;  // index into the links
    // Equality decides both where a run ends and whether a dictionary is reused, so a field added
    // here splits runs and must also be written by dictionaryObject.
    friend bool operator==(const UnitAttributes&, const UnitAttributes&) = default;
};

struct BodyWriter {
    TypedStreamWriter encoder;
    // Both lists are held by reference and must outlive the writer.
    const std::vector<std::string>& guids;
    const Links& links;
    std::map<std::string, int64_t, std::less<>> keyObjects;  // attribute keys already archived

    int64_t stringObject(std::string_view text) {
        const int64_t index = encoder.beginObject({"NSString", "NSObject"});
        encoder.group("+");
        // The length counts UTF-8 bytes, unlike run lengths, which count UTF-16 units: "é" is 2
        // here but 1 in a run.
        encoder.integer(static_cast<int64_t>(text.size()));
        encoder.raw(text);
        encoder.endObject();
        return index;
    }

    // Attribute keys are shared constants, archived once and referenced after.
    void keyObject(std::string_view key) {
        // The first use writes the string in place and keeps its index; later uses write only a
        // reference. Either way the caller has already opened the "@" group.
        if (const auto it = keyObjects.find(key); it != keyObjects.end()) return encoder.reference(it->second);
        keyObjects.emplace(std::string(key), stringObject(key));
    }

    void numberObject(int64_t value) {
        // 2,147,483,647 still goes out as "i"; one more needs "q".
        const bool narrow = value >= INT32_MIN && value <= INT32_MAX;
        encoder.beginObject({"NSNumber", "NSValue", "NSObject"});
        // ArchivedValues takes a number from the second group, so this leading group has to stay
        // in front of the value.
        encoder.group("i");
        encoder.integer(0);
        encoder.group(narrow ? "i" : "q");
        encoder.integer(value);
        encoder.endObject();
    }

    void urlObject(std::string_view url) {
        encoder.beginObject({"NSURL", "NSObject"});
        encoder.group("c");
        encoder.integer(0);  // no base URL
        encoder.group("@");
        stringObject(url);
        encoder.endObject();
    }

    void dictionaryObject(const UnitAttributes& attributes) {
        encoder.beginObject({"NSDictionary", "NSObject"});
        encoder.group("i");
        // Each comparison adds 0 or 1, so a unit with a GUID and no link gives 2. The count must
        // agree with the key and value pairs written below.
        encoder.integer(1 + (attributes.guid >= 0) + (attributes.link >= 0));
        encoder.group("@");
        keyObject("__kIMMessagePartAttributeName");
        encoder.group("@");
        numberObject(attributes.partIndex);
        if (attributes.guid >= 0) {
            encoder.group("@");
            keyObject("__kIMFileTransferGUIDAttributeName");
            encoder.group("@");
            stringObject(guids[static_cast<size_t>(attributes.guid)]);
        }
        if (attributes.link >= 0) {
            encoder.group("@");
            keyObject("__kIMLinkAttributeName");
            encoder.group("@");
            urlObject(links[static_cast<size_t>(attributes.link)].second);
        }
        encoder.endObject();
    }
};

std::optional<size_t> find(const std::u16string& text, std::u16string_view needle, size_t from = 0) {
    // u16string::find would report an empty needle as found at the starting position.
    if (needle.empty()) return std::nullopt;
    const size_t at = text.find(needle, from);
    return at == std::u16string::npos ? std::nullopt : std::optional<size_t>(at);
}

// GUIDs are matched to U+FFFC markers in order: the first marker gets index 0 and part 1, the
// second index 1 and part 2. Units without a GUID keep part 0.
std::vector<UnitAttributes> unitAttributes(const std::u16string& units, const std::vector<std::string>& guids,
                                           const Links& links) {
    std::vector<UnitAttributes> attributes(units.size());
    size_t from = 0;
    for (size_t k = 0; k < guids.size(); ++k) {
        const auto at = find(units, std::u16string_view(u"\uFFFC"), from);
        // With more GUIDs than markers, the remaining GUIDs are left out.
        if (!at) break;
        attributes[*at].guid = static_cast<int>(k);
        attributes[*at].partIndex = static_cast<int64_t>(k) + 1;
        // Searching on from the next unit keeps two GUIDs off the same marker.
        from = *at + 1;
    }
    for (size_t k = 0; k < links.size(); ++k) {
        const std::u16string linkText = Utf8::toUtf16(links[k].first);
        const auto at = find(units, linkText);
        // A link whose text is empty or not found, or whose URL is not valid, is left out, and its
        // text stays unlinked.
        if (!at || !isValidURL(links[k].second)) continue;
        // Only the link index changes, so a marker inside the link text keeps its GUID and part.
        for (size_t i = *at; i < *at + linkText.size(); ++i) attributes[i].link = static_cast<int>(k);
    }
    return attributes;
}

bool isSchemeCharacter(char c, bool first) {
    const bool alpha = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    // A scheme starts with a letter: "x1:" passes and "1x:" does not.
    if (first) return alpha;
    return alpha || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

bool isHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

}  // namespace

// Checks characters, escapes and scheme only; a relative reference such as "page" passes.
bool isValidURL(std::string_view text) {
    if (text.empty()) return false;
    static constexpr std::string_view allowed =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-._~:/?#[]@!$&'()*+,;=";
    int fragments = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%') {
            // Both hex digits must lie inside the text: in "a%4" the percent sign is at 1, and 1 +
            // 2 reaches the size of 3.
            if (i + 2 >= text.size() || !isHex(text[i + 1]) || !isHex(text[i + 2])) return false;
            i += 2;
        } else if (allowed.find(c) == std::string_view::npos) {
            return false;
        } else if (c == '#' && ++fragments > 1) {
            return false;
        }
    }
    // A colon before any "/", "?" or "#" ends a scheme, which must be well formed.
    const size_t colon = text.find(':');
    // In "a/b:c" the slash comes first, so the colon is not taken as the end of a scheme. With
    // none of the three present, find_first_of gives npos and the colon counts as earlier.
    if (colon != std::string_view::npos && colon < text.find_first_of("/?#")) {
        if (colon == 0) return false;
        for (size_t i = 0; i < colon; ++i)
            if (!isSchemeCharacter(text[i], i == 0)) return false;
    }
    return true;
}

std::string archive(std::string_view text, const std::vector<std::string>& attachmentGUIDs, const Links& links) {
    const std::string valid = Utf8::makeValid(text);
    // Units are counted on the repaired text, the same one that is written, so the run lengths add
    // up to its UTF-16 length.
    const std::u16string units = Utf8::toUtf16(valid);
    const std::vector<UnitAttributes> attributes = unitAttributes(units, attachmentGUIDs, links);

    BodyWriter writer{TypedStreamWriter(), attachmentGUIDs, links, {}};
    TypedStreamWriter& e = writer.encoder;
    e.group("@");
    e.beginObject({"NSAttributedString", "NSObject"});
    e.group("@");
    writer.stringObject(valid);

    std::vector<UnitAttributes> dictionaries;  // numbered from 1 in order of first use
    // An empty text has no units and therefore writes no runs.
    for (size_t start = 0; start < attributes.size();) {
        size_t end = start + 1;
        while (end < attributes.size() && attributes[end] == attributes[start]) ++end;
        // Ends at the number of an equal dictionary, or one past the last when there is none. A
        // plain, a linked and another plain stretch get 1, 2 and 1, and the third run has no
        // dictionary after it.
        size_t number = 1;
        while (number <= dictionaries.size() && !(dictionaries[number - 1] == attributes[start])) ++number;
        e.group("iI");
        e.integer(static_cast<int64_t>(number));
        e.integer(static_cast<int64_t>(end - start));
        // The dictionary has to follow its run group directly, because attributedBody looks for it
        // only in the next group.
        if (number > dictionaries.size()) {
            dictionaries.push_back(attributes[start]);
            e.group("@");
            writer.dictionaryObject(attributes[start]);
        }
        start = end;
    }
    // The runs are groups of the attributed string itself, so it stays open until the last one is
    // written.
    e.endObject();
    return e.finish();
}

}  // namespace quirewell::AttributedBodyWriter
