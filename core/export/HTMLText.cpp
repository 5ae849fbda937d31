// Escaping, link wrapping and relative URLs of the HTML export.

#include <algorithm>

#include "core/export/HTMLExporter.h"

namespace quirewell::HTMLExporter {

void appendEscaped(std::string& out, std::string_view text) {
    for (const char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
}

std::string escaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    appendEscaped(out, text);
    return out;
}

// One left-to-right pass over the escaped text that tries the longest target
// first at each position, so a link inside another link's text is never
// wrapped a second time inside the first one's anchor.
std::string linkify(std::string_view text, const std::vector<std::string>& links) {
    std::vector<std::string> targets;
    for (const std::string& link : links) {
        if (link.rfind("http", 0) != 0) continue;
        std::string target = escaped(link);
        if (std::find(targets.begin(), targets.end(), target) == targets.end()) targets.push_back(std::move(target));
    }
    std::stable_sort(targets.begin(), targets.end(),
                     [](const std::string& a, const std::string& b) { return a.size() > b.size(); });

    const std::string source = escaped(text);
    std::string out;
    out.reserve(source.size() + 16);
    size_t i = 0;
    while (i < source.size()) {
        if (source[i] == '\n') {
            out += "<br>";
            ++i;
            continue;
        }
        const std::string* match = nullptr;
        if (source[i] == 'h') {
            for (const std::string& target : targets) {
                if (source.compare(i, target.size(), target) == 0) {
                    match = &target;
                    break;
                }
            }
        }
        if (match) {
            out += "<a href=\"";
            out += *match;
            out += "\">";
            out += *match;
            out += "</a>";
            i += match->size();
        } else {
            out += source[i++];
        }
    }
    return out;
}

namespace {

// Characters a path segment may hold unencoded: unreserved, sub-delimiters, ":" and "@".
bool allowedInSegment(unsigned char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
    return std::string_view("-._~!$&'()*+,;=:@").find(static_cast<char>(c)) != std::string_view::npos;
}

}  // namespace

std::string url(std::string_view relativePath) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    size_t start = 0;
    while (start <= relativePath.size()) {
        size_t end = relativePath.find('/', start);
        if (end == std::string_view::npos) end = relativePath.size();
        const std::string_view piece = relativePath.substr(start, end - start);
        if (!piece.empty()) {
            if (!out.empty()) out += '/';
            for (const char ch : piece) {
                const auto c = static_cast<unsigned char>(ch);
                if (allowedInSegment(c)) {
                    out += ch;
                } else {
                    out += '%';
                    out += hex[c >> 4];
                    out += hex[c & 15];
                }
            }
        }
        start = end + 1;
    }
    return out;
}

}  // namespace quirewell::HTMLExporter
