#include "core/store/ArchivedValues.h"

#include <algorithm>

#include "core/base/Numeric.h"
#include "core/base/Utf8.h"

namespace quirewell::ArchivedValues {
namespace {

using Group = TypedStream::Group;
using Value = TypedStream::Value;
using KnownClass = TypedStream::KnownClass;

// Which rule converts an object; the first that applies wins.
enum class PlainKind { string, number, data, url, dictionary, list, attributedString, other };

PlainKind plainKind(const Object& object) {
    const uint32_t kinds = object.knownKinds();
    if (kinds & KnownClass::string) return PlainKind::string;
    if (kinds & (KnownClass::number | KnownClass::value)) return PlainKind::number;
    if (kinds & KnownClass::data) return PlainKind::data;
    if (kinds & KnownClass::url) return PlainKind::url;
    if (kinds & KnownClass::dictionary) return PlainKind::dictionary;
    if (kinds & (KnownClass::array | KnownClass::set)) return PlainKind::list;
    if (kinds & KnownClass::attributedString) return PlainKind::attributedString;
    return PlainKind::other;
}

std::string bracketedClassName(const Object& object) {
    std::string text = "<";
    text += object.className();
    text += ">";
    return text;
}

// Every conversion costs one unit of the budget; past the depth or the budget an
// object converts to its bracketed class name.
bool enterConversion(int depth, Budget& budget) {
    --budget.left;
    return depth < 32 && budget.left >= 0;
}

// Visiting a group costs one unit of the conversion's budget, and a spent
// budget ends the visit: an object referenced many times over would otherwise
// have all its groups walked again at every reference.
bool visit(Budget& budget) { return --budget.left >= 0; }

std::optional<std::string_view> firstBytes(const Object& object, Budget& budget) {
    for (const auto& group : object.groups) {
        if (!visit(budget)) break;
        for (const Value& v : group.values)
            if (v.kind == Value::Kind::bytes) return v.text();
    }
    return std::nullopt;
}

// The text of a string object, a view of the archive unless it had to be made valid into `scratch`.
std::string_view stringText(const Object& object, Budget& budget, std::string& scratch) {
    const auto bytes = firstBytes(object, budget);
    if (!bytes) return {};
    if (Utf8::isValid(*bytes)) return *bytes;
    scratch = Utf8::makeValid(*bytes);
    return scratch;
}

// The conversion of an object when it is text, without copying what needs no copy.
std::optional<std::string_view> plainText(const Object& object, int depth, Budget& budget, std::string& scratch) {
    if (plainKind(object) != PlainKind::string) {
        PlainValue converted = plainValue(object, depth, budget);
        std::string* text = std::get_if<std::string>(&converted.value);
        if (!text) return std::nullopt;
        scratch = std::move(*text);
        return scratch;
    }
    if (!enterConversion(depth, budget)) {
        scratch = bracketedClassName(object);
        return scratch;
    }
    return stringText(object, budget, scratch);
}

// The first values of the groups from the second on that are objects.
template <typename Visit>
void forEachLaterFirstObject(const Object& object, Budget& budget, Visit visitObject) {
    for (size_t i = 1; i < object.groups.size() && visit(budget); ++i) {
        const auto& values = object.groups[i].values;
        if (!values.empty())
            if (const Object* o = values.front().object()) visitObject(*o);
    }
}

// ---------------------------------------------------------------------------
// Attributed strings: the string, then runs of "iI" groups (a dictionary
// number and a length), each followed by its dictionary the first time the
// number appears.

constexpr std::string_view partKey = "__kIMMessagePartAttributeName";
constexpr std::string_view guidKey = "__kIMFileTransferGUIDAttributeName";
constexpr std::string_view linkKey = "__kIMLinkAttributeName";
constexpr std::string_view mentionKey = "__kIMMentionConfirmedMention";

// The fields are read straight from the dictionary's entries; the last entry with a key is the one that counts.
void readAttributes(const Object& dictionary, int depth, Budget& budget, AttributedBody::Run& run) {
    forEachDictionaryEntry(dictionary, depth, budget, [&](std::string_view key, PlainValue&& v) {
        std::string* text = std::get_if<std::string>(&v.value);
        const auto textOrNone = [&] { return text ? std::optional(std::move(*text)) : std::nullopt; };
        if (key == partKey) {
            const auto* integer = std::get_if<int64_t>(&v.value);
            run.partIndex = integer ? std::optional(*integer) : std::nullopt;
        } else if (key == guidKey) {
            run.attachmentGUID = textOrNone();
        } else if (key == linkKey) {
            auto* url = std::get_if<URL>(&v.value);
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

}  // namespace

PlainValue plainValue(const Object& object) {
    Budget budget;
    return plainValue(object, 0, budget);
}

bool forEachDictionaryEntry(const Object& object, int depth, Budget& budget,
                            const std::function<void(std::string_view, PlainValue&&)>& entry) {
    if (plainKind(object) != PlainKind::dictionary) {
        plainValue(object, depth, budget);
        return false;
    }
    if (!enterConversion(depth, budget)) return false;
    // Keys and values alternate over the later groups, all visited before any is converted.
    size_t visited = 0;
    for (size_t i = 1; i < object.groups.size() && visit(budget); ++i) visited = i;
    const Object* key = nullptr;
    std::string scratch;
    for (size_t i = 1; i <= visited; ++i) {
        const auto& values = object.groups[i].values;
        const Object* o = values.empty() ? nullptr : values.front().object();
        if (!o) continue;
        if (!key) {
            key = o;
            continue;
        }
        if (const auto text = plainText(*key, depth + 1, budget, scratch))
            entry(*text, plainValue(*o, depth + 1, budget));
        key = nullptr;
    }
    return true;
}

PlainValue plainValue(const Object& object, int depth, Budget& budget) {
    const PlainKind kind = plainKind(object);
    if (kind == PlainKind::dictionary) {
        Dictionary dictionary;
        if (!forEachDictionaryEntry(object, depth, budget, [&](std::string_view key, PlainValue&& value) {
                dictionary.insert_or_assign(std::string(key), std::move(value));
            }))
            return {bracketedClassName(object)};
        return {std::move(dictionary)};
    }
    if (!enterConversion(depth, budget)) return {bracketedClassName(object)};

    switch (kind) {
    case PlainKind::string: {
        std::string scratch;
        return {std::string(stringText(object, budget, scratch))};
    }
    case PlainKind::number:
        if (object.groups.size() >= 2 && !object.groups[1].values.empty()) {
            const Value& v = object.groups[1].values.front();
            if (v.kind == Value::Kind::double_) return {v.real()};
            if (v.kind == Value::Kind::int_) return {v.integer()};
        }
        return {int64_t{0}};
    case PlainKind::data: {
        const auto bytes = firstBytes(object, budget);
        return {Bytes{bytes ? std::string(*bytes) : std::string()}};
    }
    case PlainKind::url: {
        URL url;
        for (const auto& group : object.groups) {
            if (!visit(budget)) break;
            for (const Value& v : group.values)
                if (const Object* o = v.object(); o && plainKind(*o) == PlainKind::string)
                    if (auto converted = plainValue(*o, depth + 1, budget); converted.text())
                        url.string = std::move(*std::get_if<std::string>(&converted.value));
        }
        return {std::move(url)};
    }
    case PlainKind::list: {
        List list;
        forEachLaterFirstObject(object, budget,
                                [&](const Object& o) { list.push_back(plainValue(o, depth + 1, budget)); });
        return {std::move(list)};
    }
    case PlainKind::attributedString: {
        auto body = attributedBody(object, depth + 1, budget);
        return {body ? std::move(body->text) : std::string()};
    }
    case PlainKind::dictionary:
    case PlainKind::other: break;
    }
    return {bracketedClassName(object)};
}

std::optional<AttributedBody> attributedBody(const Object& root, int depth, Budget& budget) {
    if (!root.isKindOf("NSAttributedString") || root.groups.empty() || root.groups[0].values.empty())
        return std::nullopt;
    const Object* string = root.groups[0].values.front().object();
    if (!string) return std::nullopt;
    PlainValue text = plainValue(*string, depth + 1, budget);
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
        AttributedBody::Run run{location, length};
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

}  // namespace quirewell::ArchivedValues
