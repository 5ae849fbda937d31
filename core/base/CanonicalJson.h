#pragma once
// A JSON value and our own writer for bytes that feed digests and records:
// compact, object members in ascending byte order of their names, integers
// (and whole-valued doubles) written as integers, control characters escaped.
// Whether "/" is written as "\/" is a choice of the caller.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quirewell::CanonicalJson {

class Value;
using Array = std::vector<Value>;
using Object = std::map<std::string, Value>;  // std::map keeps the names sorted

class Value {
public:
    Value() = default;  // null
    Value(std::nullptr_t) {}
    Value(bool b) : storage_(b) {}
    Value(int v) : storage_(int64_t{v}) {}
    Value(int64_t v) : storage_(v) {}
    Value(double v) : storage_(v) {}
    Value(const char* s) : storage_(std::string(s)) {}
    Value(std::string s) : storage_(std::move(s)) {}
    Value(std::string_view s) : storage_(std::string(s)) {}
    Value(Array a) : storage_(std::move(a)) {}
    Value(Object o) : storage_(std::move(o)) {}

    bool isNull() const { return std::holds_alternative<std::nullptr_t>(storage_); }
    bool isBool() const { return std::holds_alternative<bool>(storage_); }
    bool isNumber() const { return isInteger() || std::holds_alternative<double>(storage_); }
    bool isInteger() const { return std::holds_alternative<int64_t>(storage_); }
    bool isString() const { return std::holds_alternative<std::string>(storage_); }
    bool isArray() const { return std::holds_alternative<Array>(storage_); }
    bool isObject() const { return std::holds_alternative<Object>(storage_); }

    bool asBool() const { return std::get<bool>(storage_); }
    double asDouble() const;  // any number
    // The number as a 64-bit integer when it is one exactly (1.0 counts, 1.5 does not).
    std::optional<int64_t> exactInteger() const;
    const std::string& asString() const { return std::get<std::string>(storage_); }
    const Array& asArray() const { return std::get<Array>(storage_); }
    const Object& asObject() const { return std::get<Object>(storage_); }
    Object& asObject() { return std::get<Object>(storage_); }

    // The member of an object, or nullptr when absent or not an object.
    const Value* find(const std::string& name) const;

    // Numbers compare by value, whether held as integer or double.
    friend bool operator==(const Value& a, const Value& b);

private:
    std::variant<std::nullptr_t, bool, int64_t, double, std::string, Array, Object> storage_;
};

struct WriteOptions {
    bool escapeSolidus = false;  // write "/" as "\/"
};

// Absent when the value holds a number that is not finite.
std::optional<std::string> write(const Value& value, WriteOptions options = {});
// A text as write() writes it, quoted and escaped, appended to `out`; for
// callers that write their own objects member by member.
void appendString(std::string& out, std::string_view text, WriteOptions options = {});

// Parses JSON text; absent when it is not JSON or nests deeper than 512 levels.
std::optional<Value> parse(std::string_view text);

}  // namespace quirewell::CanonicalJson
