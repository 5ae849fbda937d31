/*
 * Builds a streamtyped archive by appending to one string. Integers, strings and class chains are
 * all written through the same integer encoding, and a repeated string or class shrinks to a
 * reference. Strings are numbered apart from objects and classes, so the order of calls decides
 * which number each reference carries.
 */
#include "core/store/TypedStreamWriter.h"

#include <cstring>

namespace quirewell {
namespace {

constexpr char tagReal = static_cast<char>(0x83);
constexpr char tagNew = static_cast<char>(0x84);
constexpr char tagNil = static_cast<char>(0x85);
constexpr char tagEnd = static_cast<char>(0x86);
constexpr int64_t referenceBias = 110;

}  // namespace

TypedStreamWriter::TypedStreamWriter() {
    out_.push_back(4);
    integer(11);
    out_ += "streamtyped";
    integer(0);
}

void TypedStreamWriter::integer(int64_t v) {
    // Single bytes 0x81-0x87 are width tags, so -127...-121 need the wide form.
    if (v >= -128 && v <= 127 && !(v >= -127 && v <= -121)) {
        out_.push_back(static_cast<char>(static_cast<int8_t>(v)));
    } else if (v >= INT16_MIN && v <= INT16_MAX) {
        out_.push_back(static_cast<char>(0x81));
        little(static_cast<uint64_t>(v), 2);
    } else if (v >= INT32_MIN && v <= INT32_MAX) {
        out_.push_back(static_cast<char>(0x82));
        little(static_cast<uint64_t>(v), 4);
    } else {
        out_.push_back(static_cast<char>(0x87));
        little(static_cast<uint64_t>(v), 8);
    }
}

void TypedStreamWriter::real(double value) {
    out_.push_back(tagReal);
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    little(bits, 8);
}

void TypedStreamWriter::sharedString(std::string_view s) {
    if (const auto it = strings_.find(s); it != strings_.end()) return reference(it->second);
    out_.push_back(tagNew);
    integer(static_cast<int64_t>(s.size()));
    out_ += s;
    // The map's size before the insertion is the new string's number, so the first string gets 0.
    strings_.emplace(std::string(s), static_cast<int64_t>(strings_.size()));
}

int64_t TypedStreamWriter::beginObject(std::initializer_list<std::string_view> chain) {
    out_.push_back(tagNew);
    // The object takes its number before its classes: in an empty archive it is 0 and its own
    // class 1.
    const int64_t index = shared_++;
    for (std::string_view name : chain) {
        if (const auto it = classes_.find(name); it != classes_.end()) {
            // A known class already has its superclasses in the archive, so the reference ends the
            // chain and no nil follows.
            reference(it->second);
            return index;
        }
        out_.push_back(tagNew);
        sharedString(name);
        integer(0);  // class version
        classes_.emplace(std::string(name), shared_++);
    }
    out_.push_back(tagNil);
    return index;
}

void TypedStreamWriter::endObject() { out_.push_back(tagEnd); }

// Index 0 is written as -110, the byte 0x92, clear of the tags; index 238 gives 128 and takes the
// two-byte form.
void TypedStreamWriter::reference(int64_t index) { integer(index - referenceBias); }

void TypedStreamWriter::little(uint64_t v, int count) {
    for (int i = 0; i < count; ++i) out_.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

}  // namespace quirewell
