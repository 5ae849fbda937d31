#pragma once
// A regular expression in ICU's syntax with its replacement, applied to UTF-8
// text: every match from left to right, "$1" standing for the first group.
// Compiled once; `replaceAll` may run on several threads at once.

#include <memory>
#include <string>
#include <string_view>

namespace quirewell {

class TextPattern {
public:
    TextPattern(std::string_view pattern, std::string_view replacement);
    ~TextPattern();

    std::string replaceAll(std::string_view text) const;

    // What "\s" matches in these patterns.
    static bool isSpace(char32_t c);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace quirewell
