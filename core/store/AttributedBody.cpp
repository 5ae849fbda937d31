#include "core/store/AttributedBody.h"
#include "core/base/Whitespace.h"

#include <algorithm>

#include "core/base/Numeric.h"
#include "core/base/Utf8.h"
#include "core/platform/CharacterProperties.h"

namespace quirewell {
namespace {

using Object = TypedStream::Object;
using Group = TypedStream::Group;
using Value = TypedStream::Value;

constexpr std::string_view partKey = "__kIMMessagePartAttributeName";
constexpr std::string_view guidKey = "__kIMFileTransferGUIDAttributeName";
constexpr std::string_view linkKey = "__kIMLinkAttributeName";
constexpr std::string_view mentionKey = "__kIMMentionConfirmedMention";

// The fields are read straight from the dictionary's entries; the last entry with a key is the one that counts.
void readAttributes(const Object& dictionary, int depth, TypedStream::PlainBudget& budget, AttributedBody::Run& run) {
    TypedStream::forEachDictionaryEntry(dictionary, depth, budget, [&](std::string_view key, TypedStream::PlainValue&& v) {
        std::string* text = std::get_if<std::string>(&v.value);
        const auto textOrNone = [&] { return text ? std::optional(std::move(*text)) : std::nullopt; };
        if (key == partKey) {
            const auto* integer = std::get_if<int64_t>(&v.value);
            run.partIndex = integer ? std::optional(*integer) : std::nullopt;
        } else if (key == guidKey) {
            run.attachmentGUID = textOrNone();
        } else if (key == linkKey) {
            auto* url = std::get_if<URLValue>(&v.value);
            run.link = url ? std::optional(std::move(url->string)) : textOrNone();
        } else if (key == mentionKey) {
            run.mention = textOrNone();
        }
    });
}

void copyAttributes(const AttributedBody::Run& from, AttributedBody::Run& to) {
    to.partIndex = from.partIndex;
    to.attachmentGUID = from.attachmentGUID;
    to.link = from.link;
    to.mention = from.mention;
}

// A run group: type "iI" with two integers, the dictionary number and a length that is not negative.
std::optional<std::pair<int64_t, int64_t>> runNumbers(const Group& group) {
    if (group.types != "iI" || group.values.size() != 2) return std::nullopt;
    const auto number = group.values[0].intValue();
    const auto length = group.values[1].intValue();
    if (!number || !length || *length < 0) return std::nullopt;
    return std::pair{*number, *length};
}

const Object* dictionaryObject(const Group& group) {
    if (group.types != "@" || group.values.empty()) return nullptr;
    const Object* object = group.values.front().object();
    return object && object->isKindOf("NSDictionary") ? object : nullptr;
}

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
        const Object* root = archive.rootObject();
        if (!root) return std::nullopt;
        TypedStream::PlainBudget budget;
        return fromRoot(*root, 0, budget);
    } catch (const TypedStream::Failure&) {
        return std::nullopt;
    }
}

std::optional<AttributedBody> AttributedBody::fromRoot(const Object& root, int depth,
                                                       TypedStream::PlainBudget& budget) {
    if (!root.isKindOf("NSAttributedString") || root.groups.empty() || root.groups[0].values.empty())
        return std::nullopt;
    const Object* string = root.groups[0].values.front().object();
    if (!string) return std::nullopt;
    TypedStream::PlainValue text = TypedStream::plainValue(*string, depth + 1, budget);
    if (!text.text()) return std::nullopt;

    AttributedBody body;
    body.text = std::move(*std::get_if<std::string>(&text.value));
    // The runs that read each numbered dictionary; later runs give its number alone.
    std::vector<size_t> table;
    int64_t location = 0;
    const auto& groups = root.groups;
    body.runs.reserve(std::min<size_t>(groups.size() / 2, 64));  // a run is a group and, mostly, its dictionary's
    // Each group walked costs the budget, so that nested bodies referring to
    // one large root cannot walk it over and over.
    for (size_t i = 1; i < groups.size() && --budget.left >= 0; ++i) {
        const auto numbers = runNumbers(groups[i]);
        if (!numbers) continue;
        const auto [number, length] = *numbers;
        Run run{location, length};
        const Object* dictionary = i + 1 < groups.size() ? dictionaryObject(groups[i + 1]) : nullptr;
        if (dictionary) {
            ++i;
            readAttributes(*dictionary, depth + 1, budget, run);
            if (number > static_cast<int64_t>(table.size())) table.push_back(body.runs.size());
        } else if (number >= 1 && number <= static_cast<int64_t>(table.size())) {
            copyAttributes(body.runs[table[static_cast<size_t>(number - 1)]], run);
        }
        // Lengths are not checked against the text, so only a damaged body gets here; its later runs are dropped.
        const auto end = Numeric::add(location, length);
        if (!end) break;
        body.runs.push_back(std::move(run));
        location = *end;
    }
    return body;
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
