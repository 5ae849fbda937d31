// Escaping, link wrapping and relative URLs of the HTML export.

#include <algorithm>

#include "core/base/PercentEncoding.h"
#include "core/export/HTMLExporter.h"

namespace quirewell::HTMLExporter {

void appendEscaped(std::string& out, std::string_view text) {
    size_t start = 0;
    for (size_t special = text.find_first_of("&<>\""); special != std::string_view::npos;
         special = text.find_first_of("&<>\"", start)) {
        out.append(text, start, special - start);
        switch (text[special]) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            default: out += "&quot;"; break;
        }
        start = special + 1;
    }
    out.append(text, start);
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
    // Only a line feed, or an "h" that may start a link, stops the copying.
    const std::string_view stops = targets.empty() ? "\n" : "\nh";
    size_t i = 0;
    while (i < source.size()) {
        const size_t stop = std::min(source.find_first_of(stops, i), source.size());
        out.append(source, i, stop - i);
        i = stop;
        if (i == source.size()) break;
        if (source[i] == '\n') {
            out += "<br>";
            ++i;
            continue;
        }
        const std::string* match = nullptr;
        for (const std::string& target : targets) {
            if (source.compare(i, target.size(), target) == 0) {
                match = &target;
                break;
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

std::string url(std::string_view relativePath) {
    // What a path segment holds unencoded: unreserved, sub-delimiters, ":" and "@".
    static constexpr std::string_view keptInSegment = "-._~!$&'()*+,;=:@";
    std::string out;
    size_t start = 0;
    while (start <= relativePath.size()) {
        size_t end = relativePath.find('/', start);
        if (end == std::string_view::npos) end = relativePath.size();
        const std::string_view piece = relativePath.substr(start, end - start);
        if (!piece.empty()) {
            if (!out.empty()) out += '/';
            PercentEncoding::append(out, piece, keptInSegment);
        }
        start = end + 1;
    }
    return out;
}

}  // namespace quirewell::HTMLExporter
