/*
 * Decodes the bytes of a TZif file into types, transitions and a footer, in one forward pass. A
 * single Reader holds the position, so the functions must be called in file order: a header, then
 * the data block whose counts it gives, then the footer. A version 1 file ends after its first
 * block; later versions repeat the data with 64-bit times, and there the first block is skipped.
 * Each read is checked against the bytes left, and a malformed value leaves through fail() as a
 * TzFile::Failure.
 */
#include "core/tz/TzFile.h"

#include <array>

namespace quirewell {

namespace {

constexpr uint32_t maxTypes = 256;  // a transition names its type in one byte
// Keeps the abbreviation table, whose size the file states itself, to a small bound.
constexpr uint32_t maxAbbreviationBytes = 4096;
// RFC 8536 bounds for a type's offset: -25 h < offset < 26 h.
constexpr int32_t minOffset = -89999;
constexpr int32_t maxOffset = 93599;
constexpr size_t maxFooterBytes = 256;

[[noreturn]] void fail(const std::string& why) { throw TzFile::Failure("TZif: " + why); }

class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}

    size_t position() const { return position_; }
    size_t remaining() const { return bytes_.size() - position_; }

    // The count stays 64 bits wide until it has been compared with what remains, so a huge value
    // fails instead of being cut down by the cast. A failed take leaves the position where it was.
    std::string_view take(uint64_t count) {
        if (count > remaining()) fail("truncated");
        const auto out = bytes_.substr(position_, static_cast<size_t>(count));
        position_ += static_cast<size_t>(count);
        return out;
    }
    uint8_t byte() { return static_cast<uint8_t>(take(1)[0]); }
    // Big-endian: the bytes 00 00 0E 10 give 3600. Going through uint8_t keeps a char above 0x7F
    // from spreading its sign bits over the result.
    uint32_t u32() {
        const auto b = take(4);
        uint32_t v = 0;
        for (char c : b) v = (v << 8) | static_cast<uint8_t>(c);
        return v;
    }
    int32_t i32() { return static_cast<int32_t>(u32()); }
    int64_t i64() {
        // A statement of its own, because the two operands of | may be evaluated in either order
        // and the high half must be read first.
        const uint64_t high = u32();
        return static_cast<int64_t>((high << 32) | u32());
    }

private:
    std::string_view bytes_;
    size_t position_ = 0;
};

struct Header {
    char version = 0;
    uint32_t isutcnt = 0, isstdcnt = 0, leapcnt = 0, timecnt = 0, typecnt = 0, charcnt = 0;

    // Bytes of the data block that follows, for times of the given width.
    uint64_t blockBytes(uint64_t timeBytes) const {
        // Widened before multiplying, so 32-bit counts cannot wrap. With 4-byte times, 2
        // transitions, 2 types and 8 abbreviation bytes, this is 2 * 5 + 2 * 6 + 8 = 30.
        return uint64_t{timecnt} * (timeBytes + 1) + uint64_t{typecnt} * 6 + charcnt +
               uint64_t{leapcnt} * (timeBytes + 4) + isstdcnt + isutcnt;
    }
};

Header readHeader(Reader& in) {
    if (in.take(4) != "TZif") fail("not a TZif file");
    Header h;
    h.version = static_cast<char>(in.byte());
    if (h.version != 0 && (h.version < '2' || h.version > '4')) fail("unknown version");
    in.take(15);
    h.isutcnt = in.u32();
    h.isstdcnt = in.u32();
    h.leapcnt = in.u32();
    h.timecnt = in.u32();
    h.typecnt = in.u32();
    h.charcnt = in.u32();
    if (h.typecnt == 0 || h.typecnt > maxTypes) fail("bad type count");
    if (h.charcnt == 0 || h.charcnt > maxAbbreviationBytes) fail("bad abbreviation size");
    if (h.timecnt > TzFile::maxTransitions) fail("too many transitions");
    // The indicator arrays are optional: either absent, or one byte for each type.
    if (h.isutcnt != 0 && h.isutcnt != h.typecnt) fail("bad UT indicator count");
    if (h.isstdcnt != 0 && h.isstdcnt != h.typecnt) fail("bad standard indicator count");
    if (h.leapcnt != 0) fail("leap-second records");
    return h;
}

TzFile readBlock(Reader& in, const Header& h, bool wideTimes) {
    TzFile file;
    // The header has already held timecnt to maxTransitions, so a forged count cannot ask for a
    // large allocation. The file stores the times as one array and their type bytes as another,
    // hence the two loops.
    file.transitions.resize(h.timecnt);
    for (auto& t : file.transitions) t.at = wideTimes ? in.i64() : in.i32();
    for (size_t i = 1; i < file.transitions.size(); ++i) {
        if (file.transitions[i].at <= file.transitions[i - 1].at) fail("transitions out of order");
    }
    for (auto& t : file.transitions) {
        t.type = in.byte();
        if (t.type >= h.typecnt) fail("transition names no type");
    }

    // A type record holds an index into the abbreviation table, which comes after the records, so
    // the types are kept raw until that table is read.
    struct RawType {
        int32_t offset;
        uint8_t daylight;
        uint8_t abbreviation;
    };
    std::vector<RawType> raw(h.typecnt);
    for (auto& r : raw) {
        r.offset = in.i32();
        r.daylight = in.byte();
        r.abbreviation = in.byte();
        if (r.offset < minOffset || r.offset > maxOffset) fail("offset out of range");
        if (r.daylight > 1) fail("bad daylight flag");
        if (r.abbreviation >= h.charcnt) fail("abbreviation out of range");
    }
    const std::string_view chars = in.take(h.charcnt);
    for (const auto& r : raw) {
        // An index may point into the middle of a longer string: in "LMT\0EST\0" index 4 gives
        // "EST". The search for the zero also shows that the string ends inside the table.
        const auto end = chars.find('\0', r.abbreviation);
        if (end == std::string_view::npos) fail("unterminated abbreviation");
        file.types.push_back({r.offset, r.daylight == 1, std::string(chars.substr(r.abbreviation, end - r.abbreviation))});
    }
    // The indicators are not kept, but they must be consumed for the reader to stand at the
    // footer.
    for (uint32_t i = 0; i < h.isstdcnt + h.isutcnt; ++i) {
        if (in.byte() > 1) fail("bad indicator");
    }
    return file;
}

std::string readFooter(Reader& in) {
    if (in.remaining() == 0 || in.byte() != '\n') fail("footer does not start with a newline");
    std::string footer;
    while (true) {
        if (in.remaining() == 0) fail("unterminated footer");
        const char c = static_cast<char>(in.byte());
        if (c == '\n') break;
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7e) fail("bad footer byte");
        if (footer.size() == maxFooterBytes) fail("footer too long");
        footer += c;
    }
    return footer;
}

}  // namespace

TzFile TzFile::parse(std::string_view bytes) {
    if (bytes.size() > maxBytes) fail("file too large");
    Reader in(bytes);
    const Header first = readHeader(in);
    if (first.version == 0) return readBlock(in, first, false);

    in.take(first.blockBytes(4));  // the 32-bit data, superseded by the 64-bit block
    // The second header has counts of its own, and the 64-bit block must be read with those, not
    // with the first header's.
    const Header second = readHeader(in);
    TzFile file = readBlock(in, second, true);
    file.footer = readFooter(in);
    return file;
}

}  // namespace quirewell
