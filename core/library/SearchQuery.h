#pragma once
// A parsed search text: its terms and their folded bytes. Matching compares
// folded UTF-8 bytes (free of case, diacritics, width variants and typographic
// quotes); highlighting reports the matching spans of a text in UTF-16 units,
// widened to whole characters. An immutable value, safe to share between threads.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace quirewell {

class SearchQuery {
public:
    // A span of a text in UTF-16 code units.
    struct Range {
        size_t location = 0;
        size_t length = 0;

        size_t end() const { return location + length; }
        bool operator==(const Range&) const = default;
    };

    explicit SearchQuery(std::string text = {});

    // The search text exactly as given.
    const std::string& text() const { return text_; }
    // The terms as written, trimmed, in the order of `folded`.
    const std::vector<std::string>& terms() const { return terms_; }
    // The distinct, non-empty folded terms, longest first.
    const std::vector<std::string>& folded() const { return folded_; }

    bool isEmpty() const { return terms_.empty(); }
    // True when every folded term occurs in the folded text.
    bool matches(std::string_view text) const;
    // The ascending, disjoint spans of the text to highlight.
    std::vector<Range> ranges(std::string_view text) const;

    // Appends the folded bytes of the text; they never hold a 0x00 byte.
    static void appendFolded(std::string_view text, std::string& buffer);
    // The text with typographic quotes and primes replaced by straight ones;
    // every replacement has the same UTF-16 length, so offsets do not move.
    static std::string straightQuotes(std::string_view text);

    // The characters that open and close a phrase.
    static const std::unordered_set<char32_t>& quoteMarks();
    // Typographic quote scalars and their straight replacements.
    static const std::unordered_map<char32_t, char32_t>& quoteMap();

    bool operator==(const SearchQuery&) const = default;

private:
    std::string text_;
    std::vector<std::string> terms_;
    std::vector<std::string> folded_;
};

}  // namespace quirewell

template <>
struct std::hash<quirewell::SearchQuery> {
    size_t operator()(const quirewell::SearchQuery& query) const noexcept;
};
