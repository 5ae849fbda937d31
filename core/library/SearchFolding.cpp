/*
 * Folds text into the bytes that search compares, along two routes: a byte loop when the whole
 * text is ASCII, and a walk over code points otherwise. The walk reads a table filled from
 * reference() on first use and folds code points past the table's end as it meets them. foldMapped
 * takes the same walk but also records which UTF-16 units each folded byte came from.
 */
#include "core/library/SearchFolding.h"

#include <cstring>
#include <limits>
#include <mutex>

#include "core/base/Utf8.h"
#include "core/intl/Unicode.h"
#include "core/library/SearchQuery.h"

namespace quirewell::SearchFolding {
namespace {

// Code points below this bound (the first two planes: every script in use and
// the emoji) fold through a table; rarer ones are folded when met.
constexpr char32_t tableSize = 0x20000;
constexpr uint32_t keepsItself = std::numeric_limits<uint32_t>::max();
// The low 6 bits of an entry hold the length and the upper 26 the pool offset, so one folded form
// must stay under 64 bytes and the pool under 64 MiB. Three bytes at offset 100 are stored as 100
// * 64 + 3 = 6403.
constexpr int lengthBits = 6;

std::string foldedCodePoint(char32_t codePoint) {
    std::string utf8;
    Utf8::append(utf8, codePoint);
    return reference(utf8);
}

// One entry per code point: `keepsItself`, or an offset into `pool` and a length.
struct FoldTable {
    std::vector<uint32_t> entries;
    std::string pool;

    FoldTable() : entries(tableSize, keepsItself) {
        const auto& quotes = SearchQuery::quoteMap();
        for (char32_t c = 0; c < tableSize; ++c) {
            // Zero must not keep itself, since reference() drops it. Nor may a mapped quote mark,
            // which is straightened before the Unicode folding and so changes even where that
            // folding would keep it.
            if (c != 0 && Unicode::foldKeeps(c) && !quotes.contains(c)) continue;
            const std::string folded = foldedCodePoint(c);
            entries[c] = static_cast<uint32_t>(pool.size() << lengthBits) | static_cast<uint32_t>(folded.size());
            pool += folded;
        }
    }

    // Call this only after ruling out keepsItself, whose bits would read as an offset past the end
    // of the pool and make substr throw.
    std::string_view lookup(char32_t c) const {
        const uint32_t entry = entries[c];
        return std::string_view(pool).substr(entry >> lengthBits, entry & ((1u << lengthBits) - 1));
    }
};

const FoldTable& table() {
    static const FoldTable instance;
    return instance;
}

constexpr std::string_view replacementUtf8 = "\xEF\xBF\xBD";

struct AsciiFolds {
    char bytes[128];
    constexpr AsciiFolds() : bytes() {
        for (int b = 0; b < 128; ++b) bytes[b] = static_cast<char>(b >= 'A' && b <= 'Z' ? b | 0x20 : b);
    }
    std::string_view of(unsigned char b) const { return b == 0 ? std::string_view() : std::string_view(&bytes[b], 1); }
};
constexpr AsciiFolds asciiFolds;

// Calls emit(codePoint, folded) for each code point of the text.
template <typename Emit>
void forEachFolded(std::string_view text, Emit&& emit) {
    const FoldTable& folds = table();
    // The view passed to emit may point into this buffer, which the next rare code point
    // overwrites, so emit has to copy the bytes before it returns.
    thread_local std::string rare;
    size_t i = 0;
    while (i < text.size()) {
        const size_t start = i;
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            ++i;
            emit(char32_t(byte), asciiFolds.of(byte));
            continue;
        }
        const char32_t c = Utf8::decodeOne(text, i);
        std::string_view folded;
        // The replacement is written out and not sliced from the text, because a slice would carry
        // ill-formed bytes into the result.
        if (c == 0xFFFD)
            folded = replacementUtf8;  // also stands for ill-formed bytes
        else if (c < tableSize)
            folded = folds.entries[c] == keepsItself ? text.substr(start, i - start) : folds.lookup(c);
        else if (Unicode::foldKeeps(c))
            folded = text.substr(start, i - start);
        else
            folded = rare = foldedCodePoint(c);
        emit(c, folded);
    }
}

bool isAscii(std::string_view text) {
    const char* p = text.data();
    size_t n = text.size();
    for (; n >= 8; p += 8, n -= 8) {
        uint64_t word;
        std::memcpy(&word, p, 8);
        // Any top bit set among the eight bytes means a byte of 0x80 or more, whatever the byte
        // order of the machine.
        if (word & 0x8080808080808080ull) return false;
    }
    for (; n > 0; ++p, --n)
        if (static_cast<unsigned char>(*p) >= 0x80) return false;
    return true;
}

void appendAscii(std::string_view text, std::string& out) {
    const size_t old = out.size();
    out.resize(old + text.size());
    char* write = out.data() + old;
    for (const char ch : text) {
        const auto b = static_cast<unsigned char>(ch);
        *write = asciiFolds.bytes[b];
        // The write position stays put after a zero, so the next byte overwrites it and the last
        // resize cuts the surplus: A, 0, B first grows the buffer by 3 and ends as "ab".
        write += b != 0;
    }
    out.resize(static_cast<size_t>(write - out.data()));
}

}  // namespace

void append(std::string_view text, std::string& out) {
    if (isAscii(text))
        appendAscii(text, out);
    else
        appendGeneral(text, out);
}

void appendGeneral(std::string_view text, std::string& out) {
    forEachFolded(text, [&](char32_t, std::string_view folded) { out += folded; });
}

// The fold table is built from this function, so it must not call append or the table itself: that
// would re-enter the static's initialization.
std::string reference(std::string_view text) {
    const std::u16string folded = Unicode::foldInsensitive(Utf8::toUtf16(SearchQuery::straightQuotes(text)));
    std::string out = Utf8::fromUtf16(folded);
    std::erase(out, '\0');
    return out;
}

MappedText foldMapped(std::string_view text) {
    MappedText mapped;
    // Folding can lengthen a text a few times over; the offsets stay within 32 bits.
    if (text.size() > std::numeric_limits<uint32_t>::max() / 8) return mapped;
    mapped.bytes.reserve(text.size());
    mapped.sourceOf.reserve(text.size());
    uint32_t unit = 0;
    forEachFolded(text, [&](char32_t c, std::string_view folded) {
        const uint32_t units = c >= 0x10000 ? 2 : 1;
        // A code point that folds to nothing leaves no source, yet its units are still counted
        // below so later offsets stay right. If x, U+1F600 and b fold to themselves, their sources
        // cover units 0-1, 1-3 and 3-4 and end at folded bytes 1, 5 and 6.
        if (!folded.empty()) {
            mapped.bytes += folded;
            mapped.sourceOf.insert(mapped.sourceOf.end(), folded.size(), static_cast<uint32_t>(mapped.sources.size()));
            mapped.sources.push_back({unit, unit + units, static_cast<uint32_t>(mapped.bytes.size())});
        }
        unit += units;
    });
    return mapped;
}

}  // namespace quirewell::SearchFolding
