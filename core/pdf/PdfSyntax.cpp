/*
 * Turns a file's bytes into Value trees and the trees back into text. Input buffers the bytes, a
 * Lexer cuts them into tokens, parseRest and parseValue build a tree from those, and write puts it
 * out again with its references renumbered. readCrossReference finds where the objects lie, and
 * readObject reads one from such an offset. A Lexer moves the Input it was given and takes no byte
 * past the token it returns, so raw bytes can be read straight after a token, as stream data is.
 * What does not parse throws Error.
 */
#include "core/pdf/PdfSyntax.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/base/Utf8.h"

namespace quirewell::PdfSyntax {
namespace {

bool isSpace(int c) { return c == 0 || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' '; }
// Zero is ruled out first because strchr would find it as the end of the list.
bool isDelimiter(int c) { return c != 0 && std::strchr("()<>[]{}/%", c) != nullptr; }
// EOF is neither space nor delimiter, so without its own test the loop in Lexer::regular would
// never end.
bool isRegular(int c) { return c != EOF && !isSpace(c) && !isDelimiter(c); }

// Nineteen digits at most, so that std::stoull cannot overflow: 9999999999999999999 still fits in
// 64 bits. A sign or a decimal point makes it false.
bool isUnsigned(std::string_view text) {
    return !text.empty() && text.size() <= 19 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

struct Token {
    enum class Kind { end, word, name, string, arrayOpen, arrayClose, dictionaryOpen, dictionaryClose };
    Kind kind = Kind::end;
    std::string text;
};

class Lexer {
public:
    explicit Lexer(Input& input) : input_(input) {}

    Token next() {
        if (!pushed_.empty()) {
            Token token = std::move(pushed_.back());
            pushed_.pop_back();
            return token;
        }
        skipSpace();
        const int c = input_.get();
        switch (c) {
            case EOF: return {};
            case '[': return {Token::Kind::arrayOpen, "["};
            case ']': return {Token::Kind::arrayClose, "]"};
            case '(': return {Token::Kind::string, literal()};
            // The slash stays in the token, so names and dictionary keys are compared with it, as
            // in "/Prev".
            case '/': return {Token::Kind::name, "/" + regular()};
            case '<':
                if (input_.peek() == '<') {
                    input_.get();
                    return {Token::Kind::dictionaryOpen, "<<"};
                }
                return {Token::Kind::string, hex()};
            case '>':
                if (input_.get() != '>') throw Error("a lone '>' at " + std::to_string(input_.offset()));
                return {Token::Kind::dictionaryClose, ">>"};
            default:
                // What is left here is ')', '{' or '}', none of which can start a value.
                if (!isRegular(c)) throw Error("an unexpected '" + std::string(1, char(c)) + "'");
                return {Token::Kind::word, std::string(1, char(c)) + regular()};
        }
    }

    void pushBack(Token token) { pushed_.push_back(std::move(token)); }

private:
    // Skips only what comes before a token, never what follows it; readObject counts on that to
    // find the line end after "stream".
    void skipSpace() {
        for (int c = input_.peek(); c != EOF; c = input_.peek()) {
            if (c == '%') {
                while (c != EOF && c != '\n' && c != '\r') c = input_.get();
            } else if (isSpace(c)) {
                input_.get();
            } else {
                return;
            }
        }
    }

    std::string regular() {
        std::string text;
        while (isRegular(input_.peek())) text += char(input_.get());
        return text;
    }

    // Copies a string up to the parenthesis that closes it, counting nested ones. In (a\)b(c)) the
    // escaped one is not counted, the inner pair takes the depth to 2 and back to 1, and the last
    // one ends the string.
    std::string literal() {
        std::string text = "(";
        for (int depth = 1; depth > 0;) {
            const int c = input_.get();
            if (c == EOF) throw Error("a string without its end");
            text += char(c);
            if (c == '\\') {
                // The byte after a backslash is taken unseen, so that an escaped parenthesis does
                // not change the depth.
                const int escaped = input_.get();
                if (escaped == EOF) throw Error("a string without its end");
                text += char(escaped);
            } else if (c == '(') {
                ++depth;
            } else if (c == ')') {
                --depth;
            }
        }
        return text;
    }

    std::string hex() {
        std::string text = "<";
        for (int c = input_.get(); c != '>'; c = input_.get()) {
            if (c == EOF) throw Error("a string without its end");
            text += char(c);
        }
        return text + ">";
    }

    Input& input_;
    // Last in, first out: of two tokens pushed back, the one to be read first must be pushed last.
    std::vector<Token> pushed_;
};

Value parseValue(Lexer& lexer);

// Parses the value that starts with a token already read, so that the array loop can look for its
// closing bracket before it asks for a value.
Value parseRest(Lexer& lexer, Token token) {
    switch (token.kind) {
        case Token::Kind::word: {
            // Negative numbers, decimals, booleans and null end here; only an unsigned integer can
            // begin a reference.
            if (!isUnsigned(token.text)) return Value::atom(std::move(token.text));
            // A reference shows only at its third token, so up to two tokens are read ahead. In [1
            // 2 3] the 1 sees 2 and 3, finds no R and gives both back; in [5 0 R] all three become
            // one reference. The generation is dropped, and write puts 0 in its place.
            Token generation = lexer.next();
            if (generation.kind == Token::Kind::word && isUnsigned(generation.text)) {
                Token r = lexer.next();
                if (r.kind == Token::Kind::word && r.text == "R")
                    return Value::reference(static_cast<uint32_t>(std::stoull(token.text)));
                // Pushed before the generation, so that the generation comes out first.
                lexer.pushBack(std::move(r));
            }
            lexer.pushBack(std::move(generation));
            return Value::atom(std::move(token.text));
        }
        case Token::Kind::name:
        case Token::Kind::string: return Value::atom(std::move(token.text));
        case Token::Kind::arrayOpen: {
            Value array;
            array.kind = Value::Kind::array;
            for (Token item = lexer.next(); item.kind != Token::Kind::arrayClose; item = lexer.next()) {
                if (item.kind == Token::Kind::end) throw Error("an array without its end");
                array.items.push_back(parseRest(lexer, std::move(item)));
            }
            return array;
        }
        case Token::Kind::dictionaryOpen: {
            Value dictionary;
            dictionary.kind = Value::Kind::dictionary;
            for (Token key = lexer.next(); key.kind != Token::Kind::dictionaryClose; key = lexer.next()) {
                if (key.kind != Token::Kind::name) throw Error("a dictionary key that is no name");
                // A repeated key keeps its first place and its last value: /A 1 /B 2 /A 3 becomes
                // /A 3 /B 2.
                dictionary.set(key.text, parseValue(lexer));
            }
            return dictionary;
        }
        // The end of the file or a closing token lands here, as in a dictionary whose last key has
        // no value.
        default: throw Error("no value where one was expected");
    }
}

Value parseValue(Lexer& lexer) { return parseRest(lexer, lexer.next()); }

std::string expectWord(Lexer& lexer, const char* what) {
    Token token = lexer.next();
    if (token.kind != Token::Kind::word) throw Error(std::string("no ") + what);
    return token.text;
}

uint64_t expectUnsigned(Lexer& lexer, const char* what) {
    const std::string word = expectWord(lexer, what);
    if (!isUnsigned(word)) throw Error(std::string("no ") + what);
    return std::stoull(word);
}

}  // namespace

Value Value::atom(std::string text) {
    Value value;
    value.text = std::move(text);
    return value;
}

Value Value::reference(uint32_t number) {
    Value value;
    value.kind = Kind::reference;
    value.number = number;
    return value;
}

// The key is given with its slash. The pointer holds only until an entry is added, which may move
// them all.
const Value* Value::find(std::string_view key) const {
    for (const auto& [name, value] : entries)
        if (name == key) return &value;
    return nullptr;
}

// The cast only gives back the write access that this object already allows.
Value* Value::find(std::string_view key) {
    return const_cast<Value*>(static_cast<const Value&>(*this).find(key));
}

void Value::set(std::string_view key, Value value) {
    for (auto& [name, existing] : entries)
        if (name == key) {
            existing = std::move(value);
            return;
        }
    entries.emplace_back(std::string(key), std::move(value));
}

// None for "-1", "1.0" or more than 19 digits.
std::optional<uint64_t> Value::unsignedNumber() const {
    if (kind != Kind::atom || !isUnsigned(text)) return std::nullopt;
    return std::stoull(text);
}

std::optional<double> Value::realNumber() const {
    if (kind != Kind::atom || text.empty() || text.size() > 40) return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // The whole text must be the number, so "12pt" is refused, and the "inf" and "nan" that strtod
    // accepts are refused too.
    if (end != text.c_str() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// The file remains the caller's to close.
Input::Input(std::FILE* file) : file_(file), buffer_(1 << 16) {}

// An offset inside the buffer, or just at its end, costs no read. Any other empties the buffer,
// and the next peek, get or copy fills it from there. An offset past the end of the file is not
// refused here; reading then gives EOF.
void Input::seek(uint64_t offset) {
    if (offset >= start_ && offset <= start_ + length_) {
        position_ = static_cast<size_t>(offset - start_);
        return;
    }
    start_ = offset;
    length_ = 0;
    position_ = 0;
}

// Moves the file's own position, which does no harm because refill seeks before each read.
uint64_t Input::size() {
    if (std::fseek(file_, 0, SEEK_END) != 0) throw Error("the file cannot be read");
    const long size = std::ftell(file_);
    if (size < 0) throw Error("the file cannot be read");
    return static_cast<uint64_t>(size);
}

// Call it only when the buffer is used up (position_ equals length_): start_ then moves on by what
// was read, and offset() stays the same. After a seek out of the buffer length_ is 0, so reading
// begins at start_ itself. A failed read and the end of the file both give false.
bool Input::refill() {
    start_ += length_;
    position_ = 0;
    length_ = 0;
    if (std::fseek(file_, static_cast<long>(start_), SEEK_SET) != 0) return false;
    length_ = std::fread(buffer_.data(), 1, buffer_.size(), file_);
    return length_ > 0;
}

int Input::peek() {
    if (position_ == length_ && !refill()) return EOF;
    // Through unsigned char, so that the byte 0xFF is not taken for EOF.
    return static_cast<unsigned char>(buffer_[position_]);
}

int Input::get() {
    const int c = peek();
    if (c != EOF) ++position_;
    return c;
}

// Each view points into the buffer and holds only during the call to `out`. After a fresh seek,
// 100000 bytes come as 65536 and then 34464. When the file ends too soon, the pieces before that
// have already been handed out.
void Input::copy(uint64_t count, const std::function<void(std::string_view)>& out) {
    while (count > 0) {
        if (position_ == length_ && !refill()) throw Error("the file ends inside a stream");
        const size_t part = static_cast<size_t>(std::min<uint64_t>(count, length_ - position_));
        out(std::string_view(buffer_.data() + position_, part));
        position_ += part;
        count -= part;
    }
}

// Reads the object's value but not its stream: the caller must seek to streamStart and take the
// length from elsewhere, such as the value's entries.
IndirectObject readObject(Input& input, uint64_t offset) {
    input.seek(offset);
    Lexer lexer(input);
    IndirectObject object;
    const uint64_t number = expectUnsigned(lexer, "object number");
    if (number > UINT32_MAX) throw Error("an object number out of range");
    object.number = static_cast<uint32_t>(number);
    expectUnsigned(lexer, "generation");
    if (expectWord(lexer, "obj") != "obj") throw Error("no object at " + std::to_string(offset));
    object.value = parseValue(lexer);
    const std::string end = expectWord(lexer, "end of an object");
    if (end == "stream") {
        // The data may itself begin with white space, so just one line end is taken, by hand and
        // not by the lexer: LF or CR LF. A CR alone is refused, since the data's start would be in
        // doubt.
        if (input.peek() == '\r') input.get();
        if (input.get() != '\n') throw Error("a stream without its line end");
        object.streamStart = input.offset();
    } else if (end != "endobj") {
        throw Error("object " + std::to_string(number) + " has no end");
    }
    return object;
}

// Looks for the last "startxref" in the final 1024 bytes, follows its offset to the table, and
// reads sections until the word "trailer".
CrossReference readCrossReference(Input& input) {
    const uint64_t size = input.size();
    const uint64_t tail = std::min<uint64_t>(size, 1024);
    std::string last;
    input.seek(size - tail);
    input.copy(tail, [&last](std::string_view bytes) { last.append(bytes); });
    const size_t at = last.rfind("startxref");
    if (at == std::string::npos) throw Error("no cross-reference table");
    // Past the nine letters of "startxref". In a file of 5000 bytes with the word at 1000 of the
    // tail, that is 3976 + 1000 + 9 = 4985.
    input.seek(size - tail + at + 9);
    Lexer lexer(input);
    const uint64_t tableOffset = expectUnsigned(lexer, "cross-reference offset");
    if (tableOffset >= size) throw Error("no cross-reference table");

    input.seek(tableOffset);
    Lexer table(input);
    if (expectWord(table, "cross-reference table") != "xref") throw Error("no cross-reference table");
    CrossReference xref;
    for (std::string word = expectWord(table, "trailer"); word != "trailer"; word = expectWord(table, "trailer")) {
        if (!isUnsigned(word)) throw Error("a damaged cross-reference table");
        const uint64_t first = std::stoull(word);
        const uint64_t count = expectUnsigned(table, "cross-reference count");
        // Checked before the resize, so that a small file claiming billions of objects fails
        // before memory is taken for them.
        if (first + count > UINT32_MAX || first + count > size) throw Error("a damaged cross-reference table");
        // Grows only, and numbers that no section covers stay 0: sections "0 3" and "7 1" give
        // eight slots, with 3 to 6 empty.
        if (xref.offsets.size() < first + count) xref.offsets.resize(first + count, 0);
        for (uint64_t n = first; n < first + count; ++n) {
            const uint64_t offset = expectUnsigned(table, "object offset");
            expectUnsigned(table, "generation");
            const std::string kind = expectWord(table, "entry kind");
            // A free entry's first field is no offset of an object, so it is left out.
            if (kind == "n") xref.offsets[n] = offset;
            else if (kind != "f") throw Error("a damaged cross-reference table");
        }
    }
    xref.trailer = parseValue(table);
    if (xref.trailer.kind != Value::Kind::dictionary) throw Error("no trailer");
    // /Prev points to an earlier table. Only one is read, so the objects listed there would be
    // missed.
    if (xref.trailer.find("/Prev")) throw Error("a file updated in place");
    return xref;
}

// Moves the input past the token it reads, whether or not it matches.
bool wordFollows(Input& input, std::string_view word) {
    Lexer lexer(input);
    const Token token = lexer.next();
    return token.kind == Token::Kind::word && token.text == word;
}

// Calls renumber once for each reference, in the order written. Empty containers come out as "[ ]"
// and "<< >>".
void write(const Value& value, std::string& out, const Renumber& renumber) {
    switch (value.kind) {
        case Value::Kind::atom: out += value.text; return;
        case Value::Kind::reference: {
            const uint32_t number = renumber(value.number);
            out += number == 0 ? std::string("null") : std::to_string(number) + " 0 R";
            return;
        }
        case Value::Kind::array:
            out += "[";
            for (const Value& item : value.items) {
                out += ' ';
                write(item, out, renumber);
            }
            out += " ]";
            return;
        case Value::Kind::dictionary:
            out += "<<";
            for (const auto& [key, entry] : value.entries) {
                out += ' ';
                out += key;
                out += ' ';
                write(entry, out, renumber);
            }
            out += " >>";
            return;
    }
}

std::string literalString(std::string_view bytes) {
    std::string out = "(";
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '(' || c == ')' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte > 0x7E) {
            char octal[5];
            // Always three digits, so that a digit after it is not read as part of the escape: a
            // line feed followed by 1 gives \0121.
            std::snprintf(octal, sizeof octal, "\\%03o", byte);
            out += octal;
        } else {
            out += c;
        }
    }
    return out + ")";
}

// A control character such as a line feed also leads to UTF-16. An empty text gives "()", and "é"
// gives <FEFF00E9>.
std::string textString(std::string_view utf8) {
    if (std::all_of(utf8.begin(), utf8.end(), [](char c) { return c >= 0x20 && c <= 0x7E; }))
        return literalString(utf8);
    std::string out = "<FEFF";
    char unit[5];
    for (const char16_t c : Utf8::toUtf16(utf8)) {
        std::snprintf(unit, sizeof unit, "%04X", static_cast<unsigned>(c));
        out += unit;
    }
    return out + ">";
}

// What is not finite becomes 0, as PDF has no way to write it.
std::string number(double value) {
    if (!std::isfinite(value)) return "0";
    const double rounded = std::round(value * 1000) / 1000;
    char text[48];
    // A small negative value such as -0.0004 rounds to minus zero; the plain 0.0 keeps it from
    // printing as "-0".
    std::snprintf(text, sizeof text, "%.3f", rounded == 0 ? 0.0 : rounded);
    std::string out = text;
    while (out.back() == '0') out.pop_back();
    // The point stops the loop above, so the zeros of a whole number survive: 100.000 becomes
    // "100." and then "100", and 12.500 becomes "12.5".
    if (out.back() == '.') out.pop_back();
    return out;
}

}  // namespace quirewell::PdfSyntax
