/*
 * Finds the first occurrence of a byte string at or after an offset. The entry point settles empty
 * and oversized needles itself, gives single bytes to memchr, and passes longer needles to a
 * vector scan where the processor has AVX2, or to memmem otherwise. The helpers see only the
 * haystack from the start offset on, so their answer is turned back into an offset of the whole
 * haystack at the end.
 */
#include "core/library/ByteSearch.h"

#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace quirewell::ByteSearch {
namespace {

constexpr size_t npos = std::string_view::npos;

size_t findPlain(const char* hay, size_t n, const char* needle, size_t m) {
    const void* hit = memmem(hay, n, needle, m);
    return hit == nullptr ? npos : static_cast<size_t>(static_cast<const char*>(hit) - hay);
}

#if defined(__x86_64__)
// Compares the needle's first and last bytes with thirty-two positions at once
// and checks the rest only where both agree: few false starts on text, and no
// per-call set-up, which matters when a search restarts after every hit.
__attribute__((target("avx2"))) size_t findAvx2(const char* hay, size_t n, const char* needle, size_t m) {
    const __m256i first = _mm256_set1_epi8(needle[0]);
    const __m256i last = _mm256_set1_epi8(needle[m - 1]);
    size_t i = 0;
    // Both loads must stay inside the haystack: with n = 40 and m = 5 the second load at i = 0
    // ends at byte 36, and the starts from 32 on are left to the tail search.
    for (; i + m - 1 + 32 <= n; i += 32) {
        const __m256i blockFirst = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(hay + i));
        const __m256i blockLast = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(hay + i + m - 1));
        auto mask = static_cast<unsigned>(_mm256_movemask_epi8(
            _mm256_and_si256(_mm256_cmpeq_epi8(blockFirst, first), _mm256_cmpeq_epi8(blockLast, last))));
        while (mask != 0) {
            const auto bit = static_cast<size_t>(__builtin_ctz(mask));
            // Both ends already agree, so only the m - 2 bytes between them are compared; m must
            // be at least 2, which find ensures by handling shorter needles first.
            if (std::memcmp(hay + i + bit + 1, needle + 1, m - 2) == 0) return i + bit;
            mask &= mask - 1;
        }
    }
    const size_t rest = findPlain(hay + i, n - i, needle, m);
    return rest == npos ? npos : i + rest;
}

bool hasAvx2() {
    static const bool supported = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return supported;
}
#endif

}  // namespace

size_t find(std::string_view haystack, std::string_view needle, size_t from) {
    // Testing the offset first keeps the subtraction from wrapping around.
    if (from > haystack.size() || needle.size() > haystack.size() - from) return npos;
    if (needle.empty()) return from;
    const char* hay = haystack.data() + from;
    const size_t n = haystack.size() - from;
    size_t at;
    if (needle.size() == 1) {
        const void* hit = std::memchr(hay, needle[0], n);
        at = hit == nullptr ? npos : static_cast<size_t>(static_cast<const char*>(hit) - hay);
    } else {
#if defined(__x86_64__)
        at = hasAvx2() ? findAvx2(hay, n, needle.data(), needle.size()) : findPlain(hay, n, needle.data(), needle.size());
#else
        at = findPlain(hay, n, needle.data(), needle.size());
#endif
    }
    return at == npos ? npos : from + at;
}

}  // namespace quirewell::ByteSearch
