#pragma once
// Just enough of PDF's object syntax to copy the objects of a file cairo
// wrote: a buffered reader at any offset of the file, a parser of one value
// or one indirect object, and a writer that renumbers references. Strings,
// names and numbers keep their bytes as written; comments go.

#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quirewell::PdfSyntax {

struct Error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Value {
    // An atom is a number, name, string, boolean or null, in its bytes as written.
    enum class Kind { atom, reference, array, dictionary };
    Kind kind = Kind::atom;
    std::string text = "null";
    uint32_t number = 0;  // of the object referred to
    std::vector<Value> items;
    std::vector<std::pair<std::string, Value>> entries;  // keys with their slash; one of each

    static Value atom(std::string text);
    static Value reference(uint32_t number);
    // The entry's value, or none.
    const Value* find(std::string_view key) const;
    Value* find(std::string_view key);
    // Replaces the entry's value in place, or adds it at the end.
    void set(std::string_view key, Value value);
    std::optional<uint64_t> unsignedNumber() const;
    std::optional<double> realNumber() const;
};

// Reads a file from any offset through one buffer.
class Input {
public:
    explicit Input(std::FILE* file);
    void seek(uint64_t offset);
    uint64_t offset() const { return start_ + position_; }
    uint64_t size();
    int peek();
    int get();
    // Hands `count` bytes from the current offset to `out` a buffer at a time;
    // throws Error when the file ends first.
    void copy(uint64_t count, const std::function<void(std::string_view)>& out);

private:
    bool refill();

    std::FILE* file_;
    std::vector<char> buffer_;
    uint64_t start_ = 0;
    size_t length_ = 0;
    size_t position_ = 0;
};

// An object as `N G obj ... endobj`; a stream's data starts at `streamStart`.
struct IndirectObject {
    uint32_t number = 0;
    Value value;
    std::optional<uint64_t> streamStart;
};

IndirectObject readObject(Input& input, uint64_t offset);

// The cross-reference table and trailer of a file with one table, as cairo
// writes it: the offset of every object in use by its number (0: none).
struct CrossReference {
    std::vector<uint64_t> offsets;
    Value trailer;
};
CrossReference readCrossReference(Input& input);

// Whether the bytes at the input's offset, past white space, are `word`.
bool wordFollows(Input& input, std::string_view word);

// Appends the value in PDF syntax; each reference goes through `renumber`
// (0: the object is gone, and the reference becomes null).
using Renumber = std::function<uint32_t(uint32_t)>;
void write(const Value& value, std::string& out, const Renumber& renumber);

// A text string: literal when it is printable ASCII, else UTF-16 with its byte order mark.
std::string textString(std::string_view utf8);
std::string literalString(std::string_view bytes);
// A number with at most three decimals, no trailing zeros.
std::string number(double value);

}  // namespace quirewell::PdfSyntax
