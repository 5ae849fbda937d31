// cairo writes every number of a PDF with snprintf: "%f", "%.18f" or "%.*f"
// for each coordinate and "%d" for each integer, several dozen to a rounded
// bubble. glibc sets up a stream for each call and formats a double through
// arbitrary-precision arithmetic: a fifth of cairo's time in writing a book's
// pages.
//
// The programs define snprintf and its checked form themselves, and the
// dynamic linker binds every library's calls to these. Exactly those formats,
// when the calling thread's locale writes a full stop as its decimal point,
// are written with std::to_chars, which the standard defines to give what
// printf gives in the C locale; every other call goes on to glibc.

#include <langinfo.h>

#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstddef>
#include <cstring>
#include <system_error>

extern "C" {
int vsnprintf(char* s, size_t maxlen, const char* format, va_list arguments) noexcept;
int __vsnprintf_chk(char* s, size_t maxlen, int flag, size_t slen, const char* format, va_list arguments) noexcept;
[[noreturn]] void __chk_fail() noexcept;
}

namespace {

enum class Kind { none, fixed, fixedStarred, integer, longInteger, unsignedInteger };

struct Format {
    Kind kind = Kind::none;
    int precision = 6;
};

// The formats written here; any other is glibc's.
Format recognise(const char* format) {
    if (!format || format[0] != '%') return {};
    const char* f = format + 1;
    if (std::strcmp(f, "d") == 0) return {Kind::integer};
    if (std::strcmp(f, "ld") == 0) return {Kind::longInteger};
    if (std::strcmp(f, "u") == 0) return {Kind::unsignedInteger};
    if (std::strcmp(f, "f") == 0) return {Kind::fixed, 6};
    if (std::strcmp(f, ".*f") == 0) return {Kind::fixedStarred};
    if (f[0] != '.' || f[1] < '0' || f[1] > '9') return {};
    // Past two digits the precision is glibc's to write, and counting on could overflow.
    int precision = 0;
    for (++f; *f >= '0' && *f <= '9'; ++f) {
        precision = precision * 10 + (*f - '0');
        if (precision > 99) return {};
    }
    if (std::strcmp(f, "f") != 0) return {};
    return {Kind::fixed, precision};
}

bool fullStop() {
    const char* point = nl_langinfo(RADIXCHAR);
    return point[0] == '.' && point[1] == '\0';
}

// snprintf's answer for text of `length` bytes: as much as fits, ended.
int deliver(char* s, size_t maxlen, const char* text, size_t length) {
    if (maxlen > 0) {
        const size_t kept = length < maxlen - 1 ? length : maxlen - 1;
        std::memcpy(s, text, kept);
        s[kept] = '\0';
    }
    return static_cast<int>(length);
}

// Writes the one argument of a recognised format; false leaves the call to
// glibc (a double that is not finite, a precision beyond the buffer).
bool write(const Format& format, va_list arguments, char* s, size_t maxlen, int& written) {
    constexpr int largestPrecision = 40;
    char text[400];  // the longest fixed double, 1.8e308, with that precision
    std::to_chars_result result{};
    switch (format.kind) {
        case Kind::integer: result = std::to_chars(text, text + sizeof text, va_arg(arguments, int)); break;
        case Kind::longInteger: result = std::to_chars(text, text + sizeof text, va_arg(arguments, long)); break;
        case Kind::unsignedInteger:
            result = std::to_chars(text, text + sizeof text, va_arg(arguments, unsigned));
            break;
        case Kind::fixed:
        case Kind::fixedStarred: {
            const int precision = format.kind == Kind::fixed ? format.precision : va_arg(arguments, int);
            const double value = va_arg(arguments, double);
            if (precision < 0 || precision > largestPrecision || !std::isfinite(value) || !fullStop()) return false;
            result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, precision);
            break;
        }
        case Kind::none: return false;
    }
    if (result.ec != std::errc{}) return false;
    written = deliver(s, maxlen, text, static_cast<size_t>(result.ptr - text));
    return true;
}

// A recognised format, written from a copy of the arguments; false leaves
// the call to glibc with the arguments untouched.
bool writtenHere(char* s, size_t maxlen, const char* format, va_list arguments, int& written) {
    const Format recognised = recognise(format);
    if (recognised.kind == Kind::none) return false;
    va_list copy;
    va_copy(copy, arguments);
    const bool done = write(recognised, copy, s, maxlen, written);
    va_end(copy);
    return done;
}

}  // namespace

extern "C" int snprintf(char* s, size_t maxlen, const char* format, ...) noexcept {
    va_list arguments;
    va_start(arguments, format);
    int written = 0;
    if (!writtenHere(s, maxlen, format, arguments, written)) written = vsnprintf(s, maxlen, format, arguments);
    va_end(arguments);
    return written;
}

extern "C" int __snprintf_chk(char* s, size_t maxlen, int flag, size_t slen, const char* format, ...) noexcept {
    if (slen < maxlen) __chk_fail();
    va_list arguments;
    va_start(arguments, format);
    int written = 0;
    if (!writtenHere(s, maxlen, format, arguments, written))
        written = __vsnprintf_chk(s, maxlen, flag, slen, format, arguments);
    va_end(arguments);
    return written;
}
