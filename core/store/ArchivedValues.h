#pragma once
// What the objects of a decoded archive mean as plain values: strings, numbers,
// data, URLs, dictionaries, lists, and attributed strings, which read as a
// message body with its runs.
//
// The objects come from other people's devices and may refer to each other
// without end, so every conversion is bounded by a depth and by a budget that
// all nested conversions of one body share; past either, an object converts to
// its bracketed class name ("<NSArray>").

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/store/AttributedBody.h"
#include "core/store/TypedStream.h"

namespace quirewell::ArchivedValues {

using Object = TypedStream::Object;

struct PlainValue;
using Dictionary = std::map<std::string, PlainValue, std::less<>>;
using List = std::vector<PlainValue>;
struct Bytes {
    std::string data;
    friend bool operator==(const Bytes&, const Bytes&) = default;
};
struct URL {
    std::string string;
    friend bool operator==(const URL&, const URL&) = default;
};
struct PlainValue {
    std::variant<std::string, int64_t, double, Bytes, URL, Dictionary, List> value;

    const std::string* text() const { return std::get_if<std::string>(&value); }
    const Dictionary* dictionary() const { return std::get_if<Dictionary>(&value); }
    friend bool operator==(const PlainValue&, const PlainValue&) = default;
};

// Shared by all nested conversions of one body.
struct Budget {
    int64_t left = 100000;
};

PlainValue plainValue(const Object& object, int depth, Budget& budget);
PlainValue plainValue(const Object& object);  // depth 0, a fresh budget

// The entries plainValue would put in a dictionary, in the archive's order and
// for the same budget, without building it: a later entry with a key seen
// before replaces it. False when the object does not convert to a dictionary.
bool forEachDictionaryEntry(const Object& object, int depth, Budget& budget,
                            const std::function<void(std::string_view key, PlainValue&& value)>& entry);

// The body an attributed string holds; none when the object is not one or its
// string is not text.
std::optional<AttributedBody> attributedBody(const Object& object, int depth, Budget& budget);

}  // namespace quirewell::ArchivedValues
