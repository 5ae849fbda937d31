/*
 * Parses JSON text into Value trees and writes such trees as compact text. parse lets the JSON
 * library read the text, then convert copies the result into Values under a depth limit. write
 * walks the tree recursively and gives up at the first number that is not finite. Member names and
 * string values both go through writeString, which appendString also calls, so text written member
 * by member gets the same escapes.
 */
#include "core/base/CanonicalJson.h"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

#include "core/base/Utf8.h"

namespace quirewell::CanonicalJson {
namespace {

// The outermost value has depth 0, so a value at depth 512 still converts and one at 513 fails the
// whole parse.
constexpr int maxDepth = 512;
// 2^63 is exact as a double, while INT64_MAX would round up to it, so range checks compare
// strictly below this bound.
constexpr double twoTo63 = 9223372036854775808.0;

void writeString(std::string& out, std::string_view raw, const WriteOptions& options) {
    // Holds the repaired copy only when raw is not valid UTF-8. It needs a name of its own because
    // text may point into it until the end of the function.
    const std::string valid = Utf8::isValid(raw) ? std::string() : Utf8::makeValid(raw);
    const std::string_view text = valid.empty() ? raw : std::string_view(valid);
    static constexpr char hex[] = "0123456789abcdef";
    const auto plain = [&](unsigned char c) {
        return c >= 0x20 && c != '"' && c != '\\' && (c != '/' || !options.escapeSolidus);
    };
    out += '"';
    size_t i = 0;
    while (i < text.size()) {
        // Runs of bytes written as they stand go in one piece.
        size_t end = i;
        while (end < text.size() && plain(static_cast<unsigned char>(text[end]))) ++end;
        out.append(text, i, end - i);
        if (end == text.size()) break;
        // Resumes after the byte that is escaped below: a"b is written as the run a, the escape
        // \", then the run b.
        i = end + 1;
        const auto c = static_cast<unsigned char>(text[end]);
        const char ch = text[end];
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '/':
                if (options.escapeSolidus) out += '\\';
                out += '/';
                break;
            default:
                if (c < 0x20) {
                    out += "\\u00";
                    out += hex[c >> 4];
                    out += hex[c & 15];
                } else {
                    out += ch;
                }
        }
    }
    out += '"';
}

bool writeNumber(std::string& out, double v) {
    if (!std::isfinite(v)) return false;
    // Fixed notation can be long: 5e-324 takes 326 characters, and the largest double has 309
    // digits before the point.
    char buffer[400];
    std::to_chars_result result;
    // Whole values go through int64_t, so 1.0 is written as 1 and -0.0 as 0. The magnitude check
    // comes first because casting a double outside the integer range is undefined.
    if (v == std::trunc(v) && std::fabs(v) < twoTo63)
        result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<int64_t>(v));
    else
        result = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed);
    if (result.ec != std::errc()) return false;
    out.append(buffer, result.ptr);
    return true;
}

// Appends while it walks, so a false result leaves half-written text in out, which write discards.
bool writeValue(std::string& out, const Value& value, const WriteOptions& options) {
    if (value.isNull()) {
        out += "null";
    } else if (value.isBool()) {
        out += value.asBool() ? "true" : "false";
    } else if (value.isInteger()) {
        out += std::to_string(*value.exactInteger());
    } else if (value.isNumber()) {
        return writeNumber(out, value.asDouble());
    } else if (value.isString()) {
        writeString(out, value.asString(), options);
    } else if (value.isArray()) {
        out += '[';
        bool first = true;
        for (const Value& element : value.asArray()) {
            if (!first) out += ',';
            first = false;
            if (!writeValue(out, element, options)) return false;
        }
        out += ']';
    } else {
        out += '{';
        bool first = true;
        for (const auto& [name, member] : value.asObject()) {
            if (!first) out += ',';
            first = false;
            writeString(out, name, options);
            out += ':';
            if (!writeValue(out, member, options)) return false;
        }
        out += '}';
    }
    return true;
}

std::optional<Value> convert(const nlohmann::json& json, int depth) {
    if (depth > maxDepth) return std::nullopt;
    switch (json.type()) {
        case nlohmann::json::value_t::null: return Value();
        case nlohmann::json::value_t::boolean: return Value(json.get<bool>());
        case nlohmann::json::value_t::number_integer: return Value(json.get<int64_t>());
        case nlohmann::json::value_t::number_unsigned: {
            const auto u = json.get<uint64_t>();
            // The library reports non-negative integers as unsigned. Those above INT64_MAX become
            // doubles and may lose low digits: 18446744073709551615 turns into
            // 18446744073709551616.
            if (u <= static_cast<uint64_t>(INT64_MAX)) return Value(static_cast<int64_t>(u));
            return Value(static_cast<double>(u));
        }
        case nlohmann::json::value_t::number_float: return Value(json.get<double>());
        case nlohmann::json::value_t::string: return Value(json.get<std::string>());
        case nlohmann::json::value_t::array: {
            Array array;
            array.reserve(json.size());
            for (const auto& element : json) {
                auto converted = convert(element, depth + 1);
                if (!converted) return std::nullopt;
                array.push_back(std::move(*converted));
            }
            return Value(std::move(array));
        }
        case nlohmann::json::value_t::object: {
            Object object;
            for (const auto& [name, member] : json.items()) {
                auto converted = convert(member, depth + 1);
                if (!converted) return std::nullopt;
                object.insert_or_assign(name, std::move(*converted));
            }
            return Value(std::move(object));
        }
        default: return std::nullopt;  // binary and discarded values
    }
}

}  // namespace

// Throws std::bad_variant_access when the value is not a number, so check isNumber first.
double Value::asDouble() const {
    if (const auto* i = std::get_if<int64_t>(&storage_)) return static_cast<double>(*i);
    return std::get<double>(storage_);
}

std::optional<int64_t> Value::exactInteger() const {
    if (const auto* i = std::get_if<int64_t>(&storage_)) return *i;
    if (const auto* d = std::get_if<double>(&storage_)) {
        // The bounds differ because -2^63 fits in int64_t and 2^63 does not.
        if (std::isfinite(*d) && *d == std::trunc(*d) && *d >= -twoTo63 && *d < twoTo63)
            return static_cast<int64_t>(*d);
    }
    return std::nullopt;
}

// The pointer leads into this value's own map, so it must not be used after the value is destroyed
// or that member is removed.
const Value* Value::find(const std::string& name) const {
    const auto* object = std::get_if<Object>(&storage_);
    if (!object) return nullptr;
    const auto it = object->find(name);
    return it == object->end() ? nullptr : &it->second;
}

bool operator==(const Value& a, const Value& b) {
    if (a.isNumber() && b.isNumber()) {
        // Two integers compare as integers because doubles merge neighbours above 2^53, such as
        // 9007199254740992 and 9007199254740993. Mixed pairs compare as doubles, so 1 equals 1.0,
        // also inside arrays and objects, whose elements come back through this operator.
        if (a.isInteger() && b.isInteger()) return a.exactInteger() == b.exactInteger();
        return a.asDouble() == b.asDouble();
    }
    return a.storage_ == b.storage_;
}

void appendString(std::string& out, std::string_view text, WriteOptions options) { writeString(out, text, options); }

std::optional<std::string> write(const Value& value, WriteOptions options) {
    std::string out;
    if (!writeValue(out, value, options)) return std::nullopt;
    return out;
}

std::optional<Value> parse(std::string_view text) {
    // With exceptions off, malformed text yields a discarded value, which the next line turns into
    // an absent result.
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (json.is_discarded()) return std::nullopt;
    return convert(json, 0);
}

}  // namespace quirewell::CanonicalJson
