#pragma once
// The excerpt of a matching message shown under a search hit: newlines
// flattened, cut so the first hit shows with a little context before it,
// limited in length (counted in characters), with the spans to highlight.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/library/SearchQuery.h"

namespace quirewell {

struct Snippet {
    std::string text;
    std::vector<SearchQuery::Range> highlights;  // UTF-16 spans of `text`, ascending and disjoint

    Snippet() = default;
    // `before`: characters of context kept before the first hit; `length`: the
    // most characters kept before an ellipsis.
    Snippet(std::string_view message, const SearchQuery& query, size_t before, size_t length);

    // The text with its runs of line breaks turned into single spaces, and none
    // left at either end.
    static std::string flattened(std::string_view text);

    bool operator==(const Snippet&) const = default;
};

}  // namespace quirewell

template <>
struct std::hash<quirewell::Snippet> {
    size_t operator()(const quirewell::Snippet& snippet) const noexcept;
};
