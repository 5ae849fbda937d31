#include "Quirewell/crash-reports/Clean.h"

#include <array>
#include <vector>

#include "core/base/Utf8.h"
#include "core/intl/Unicode.h"
#include "Quirewell/crash-reports/TextPattern.h"

namespace quirewell::Clean {
namespace {

const TextPattern& userFolders() {
    static const TextPattern pattern("/(Users|home)/[^/\\s]+", "/$1/~");
    return pattern;
}

const TextPattern& longNumbers() {
    static const TextPattern pattern("\\b\\d{7,}\\b", "<n>");
    return pattern;
}

bool inAddress(char32_t c) {
    switch (c) {
        case U'@': case U'<': case U'>': case U'(': case U')': case U'"': case U'\'': return false;
        default: return !TextPattern::isSpace(c);
    }
}

bool isAsciiLetter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }

bool isLetterOrNumber(std::string_view character) {
    const char32_t first = Unicode::firstScalar(character);
    return Unicode::isAlphabetic(first) || Unicode::isNumeric(first);
}

bool isKeptInBase(std::string_view character) {
    static constexpr std::array<std::string_view, 5> kept{".", "_", "+", "-", " "};
    for (std::string_view k : kept)
        if (character == k) return true;
    return isLetterOrNumber(character);
}

// The characters of the first (or last) non-empty piece between separators,
// filtered by `keep`.
template <typename IsSeparator, typename Keep>
std::string piece(std::string_view text, bool last, IsSeparator isSeparator, Keep keep, size_t max) {
    std::vector<std::string> chosen, current;
    for (std::string& character : Unicode::graphemes(text)) {
        if (isSeparator(character)) {
            if (!current.empty()) {
                chosen = std::move(current);
                current.clear();
                if (!last) break;
            }
            continue;
        }
        current.push_back(std::move(character));
    }
    if (!current.empty() && (last || chosen.empty())) chosen = std::move(current);
    std::string out;
    size_t count = 0;
    for (const std::string& character : chosen) {
        if (count == max) break;
        if (!keep(character)) continue;
        out += character;
        ++count;
    }
    return out;
}

}  // namespace

std::string prefix(std::string_view text, size_t max) {
    if (text.size() <= max) return std::string(text);  // a character takes at least one byte
    const std::u16string units = Utf8::toUtf16(text);
    const std::vector<size_t> boundaries = Unicode::graphemeBoundaries(units);
    if (boundaries.size() <= max + 1) return std::string(text);
    return Utf8::fromUtf16(std::u16string_view(units).substr(0, boundaries[max]));
}

// The regular expression [^\s@<>()"']+@[^\s@<>()"']+\.[A-Za-z]{2,}, written out:
// ICU's matcher takes quadratic time on long runs without an at sign. Each at
// sign is met with the run before it (back to the last match) and the run after
// it; the match ends after the last full stop of that run that is followed by
// two ASCII letters, with all the letters that follow it.
std::string replaceAddresses(std::string_view text) {
    if (text.find('@') == std::string_view::npos) return std::string(text);
    std::vector<char32_t> points;
    std::vector<size_t> offsets;
    for (size_t index = 0; index < text.size();) {
        offsets.push_back(index);
        points.push_back(Utf8::decodeOne(text, index));
    }
    offsets.push_back(text.size());
    const size_t n = points.size();

    std::string out;
    size_t copied = 0;  // code point index up to which text has been written out
    for (size_t at = 0; at < n; ++at) {
        if (points[at] != U'@') continue;
        size_t start = at;
        while (start > copied && inAddress(points[start - 1])) --start;
        if (start == at) continue;
        size_t runEnd = at + 1;
        while (runEnd < n && inAddress(points[runEnd])) ++runEnd;
        size_t matchEnd = 0;
        for (size_t dot = runEnd; dot-- > at + 2;) {
            if (points[dot] != U'.') continue;
            size_t letters = dot + 1;
            while (letters < runEnd && isAsciiLetter(points[letters])) ++letters;
            if (letters - dot - 1 >= 2) {
                matchEnd = letters;
                break;
            }
        }
        if (matchEnd == 0) continue;
        out.append(text.substr(offsets[copied], offsets[start] - offsets[copied]));
        out += "<e-mail>";
        copied = matchEnd;
        at = matchEnd - 1;
    }
    out.append(text.substr(offsets[copied]));
    return out;
}

std::string symbol(std::string_view text, size_t max) {
    std::string spaced(text);
    for (char& c : spaced)
        if (c == '\n') c = ' ';
    std::string out = userFolders().replaceAll(spaced);
    out = replaceAddresses(out);
    out = longNumbers().replaceAll(out);
    return prefix(out, max);
}

std::string base(std::string_view text, size_t max) {
    const auto isSeparator = [](std::string_view c) { return c == "/" || c == "\\"; };
    return piece(text, true, isSeparator, isKeptInBase, max);
}

std::string modelClass(std::string_view text) {
    const auto isComma = [](std::string_view c) { return c == ","; };
    return piece(text, false, isComma, isLetterOrNumber, 24);
}

std::optional<std::string> arch(std::string_view text) {
    const std::string lower = Unicode::lowercased(text);
    if (lower == "arm-64" || lower == "arm64" || lower == "arm64e" || lower == "aarch64") return "arm64";
    if (lower == "x86-64" || lower == "x86_64" || lower == "x64" || lower == "amd64") return "x86_64";
    return std::nullopt;
}

}  // namespace quirewell::Clean
