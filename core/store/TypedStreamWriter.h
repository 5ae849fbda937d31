#pragma once
// Writes the archive format TypedStream reads: integers, shared strings, class
// chains and objects, numbering strings and shared entries as the reader does
// (an object's entry comes before its class's). Callers lay out the groups.

#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>

namespace quirewell {

class TypedStreamWriter {
public:
    // Starts with the header: version 4, the signature and system version 0.
    TypedStreamWriter();

    std::string finish() { return std::move(out_); }
    size_t size() const { return out_.size(); }

    void integer(int64_t value);
    // 0x83 and the little-endian IEEE double.
    void real(double value);
    // New the first time, a reference after.
    void sharedString(std::string_view bytes);
    // A group's type string; its values follow.
    void group(std::string_view types) { sharedString(types); }
    // Opens a new object whose class chain is given own class first, writing
    // each class new the first time; returns the object's shared index.
    int64_t beginObject(std::initializer_list<std::string_view> classChain);
    void endObject();
    // A reference to a shared entry (object, class or C string) by its index.
    void reference(int64_t index);
    void raw(std::string_view bytes) { out_ += bytes; }

private:
    void little(uint64_t value, int count);

    std::string out_;
    std::map<std::string, int64_t, std::less<>> strings_;
    std::map<std::string, int64_t, std::less<>> classes_;
    int64_t shared_ = 0;
};

}  // namespace quirewell
