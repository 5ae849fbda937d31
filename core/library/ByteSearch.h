#pragma once
// Finding a byte sequence inside another: the inner loop of every search over
// folded text. Gives the same answers as memmem, several times faster on the
// short needles of search terms.

#include <cstddef>
#include <string_view>

namespace quirewell::ByteSearch {

// The offset of the first occurrence of `needle` in `haystack` at or after
// `from`, or npos. An empty needle is found at `from`.
size_t find(std::string_view haystack, std::string_view needle, size_t from = 0);

inline bool contains(std::string_view haystack, std::string_view needle) {
    return find(haystack, needle) != std::string_view::npos;
}

}  // namespace quirewell::ByteSearch
