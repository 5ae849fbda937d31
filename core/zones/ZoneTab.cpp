/*
 * Turns the tab-separated zone table into a map from identifier to country code: read loads and
 * checks the whole file, then parse cuts it into lines and fields that stay views into that text.
 */
#include "core/zones/ZoneTab.h"

#include <array>
#include <fstream>
#include <vector>

#include "core/base/Utf8.h"

namespace quirewell::ZoneTab {

namespace {

constexpr std::streamsize maxBytes = 4 * 1024 * 1024;

// Empty pieces are kept, so "a\t\tb" gives three and later fields hold their positions; empty text
// gives one empty piece.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    size_t start = 0;
    while (true) {
        const size_t end = text.find(separator, start);
        pieces.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) return pieces;
        start = end + 1;
    }
}

}  // namespace

std::map<std::string, std::string> parse(std::string_view text) {
    std::map<std::string, std::string> countries;
    for (std::string_view line : split(text, '\n')) {
        if (line.empty() || line.front() == '#') continue;
        const auto fields = split(line, '\t');
        if (fields.size() < 3) continue;
        countries[std::string(fields[2])] = std::string(fields[0]);
    }
    return countries;
}

std::map<std::string, std::string> read(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return {};
    // Read as it comes: the table is some twenty kilobytes, far below the bound.
    std::string text;
    std::array<char, 64 * 1024> chunk;
    // The last, short chunk makes read fail yet leaves its bytes counted in gcount; without the
    // second test the table's end would be lost.
    while (file.read(chunk.data(), chunk.size()) || file.gcount() > 0) {
        text.append(chunk.data(), static_cast<size_t>(file.gcount()));
        if (text.size() > static_cast<size_t>(maxBytes)) return {};
    }
    if (file.bad() || !Utf8::isValid(text)) return {};
    return parse(text);
}

}  // namespace quirewell::ZoneTab
