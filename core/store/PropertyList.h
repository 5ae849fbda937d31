#pragma once
// Property lists in the binary format, read through libplist (the sample
// writers' own writer is fixtures/PropertyListWriter).
// Values are plain: text, bytes, integers, reals, booleans, dates, arrays and
// dictionaries (kept in the file's order); anything else reads as `Other`.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "core/base/Date.h"

namespace quirewell::PropertyList {

struct Value;
struct DictionaryEntry;
using Array = std::vector<Value>;
using Dictionary = std::vector<DictionaryEntry>;  // in the file's order
struct Data {
    std::string bytes;
};
struct Other {};

struct Value {
    std::variant<std::string, Data, int64_t, double, bool, Date, Array, Dictionary, Other> value;

    template <typename T>
    const T* as() const { return std::get_if<T>(&value); }
    // The value under `key` of a dictionary; null when absent or not a dictionary.
    const Value* find(std::string_view key) const;
};

struct DictionaryEntry {
    std::string key;
    Value value;
};

// Nesting deeper than this is refused, so hostile input cannot exhaust the stack.
inline constexpr int maxDepth = 64;

// None when the bytes are not a binary property list.
std::optional<Value> parseBinary(std::string_view bytes);

}  // namespace quirewell::PropertyList
