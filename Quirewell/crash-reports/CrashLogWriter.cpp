/*
 * Turns prepared texts and raw frame addresses into one log file, using only stack memory. The
 * time is formatted first because the file name depends on it; then a free name is claimed, and
 * the header, body, exception and frames pass in that order through a small buffer to the
 * descriptor. A write error is remembered and stops further writing, so it shows up once, in the
 * result of the last flush. The two naming functions at the end map signal numbers and codes to
 * constant strings.
 */
#include "Quirewell/crash-reports/CrashLogWriter.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace quirewell::CrashLogWriter {
namespace {

size_t length(const char* text) {
    size_t n = 0;
    while (text[n]) ++n;
    return n;
}

// Digits of `value`, at least `width` of them, into `out`; returns the count.
size_t digits(uint64_t value, size_t width, char* out) {
    // The largest uint64_t has 20 digits, so 24 places are enough as long as `width` is no more
    // than 24. No terminator is added; callers use the returned count or fixed positions.
    char reversed[24];
    size_t n = 0;
    // Runs at least once, so zero gives "0". Digits come out lowest first and are turned round
    // below: value 5 with width 2 is stored as '5', '0' and written as "05".
    do {
        reversed[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value);
    while (n < width) reversed[n++] = '0';
    for (size_t i = 0; i < n; ++i) out[i] = reversed[n - 1 - i];
    return n;
}

// Collects small pieces so that each does not cost a system call. There is no destructor to empty
// the buffer, so flush() has to be called before the descriptor is closed.
class Output {
public:
    explicit Output(int fd) : fd_(fd) {}

    void raw(const char* bytes, size_t n) {
        // What is already buffered goes out first, which keeps the bytes in order even when a
        // piece too large for the buffer is then written directly.
        if (n > sizeof buffer_ - used_) {
            flush();
            if (n > sizeof buffer_) {
                writeAll(bytes, n);
                return;
            }
        }
        for (size_t i = 0; i < n; ++i) buffer_[used_ + i] = bytes[i];
        used_ += n;
    }
    void text(const char* t) { raw(t, length(t)); }
    void number(uint64_t value) {
        char d[24];
        raw(d, digits(value, 1, d));
    }
    // A JSON string's contents.
    void escaped(const char* t) {
        static constexpr char hex[] = "0123456789abcdef";
        for (; *t; ++t) {
            const auto c = static_cast<unsigned char>(*t);
            if (c == '"' || c == '\\') {
                const char pair[2] = {'\\', static_cast<char>(c)};
                raw(pair, 2);
            } else if (c < 0x20) {
                const char code[6] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 15]};
                raw(code, 6);
            } else {
                raw(t, 1);
            }
        }
    }
    bool flush() {
        writeAll(buffer_, used_);
        used_ = 0;
        return ok_;
    }

private:
    void writeAll(const char* bytes, size_t n) {
        // write may take only part of the bytes, so the loop goes on from where it stopped. An
        // interrupted call is repeated; any other error, or a result of zero, clears ok_ for good,
        // and later calls do nothing.
        while (ok_ && n > 0) {
            const ssize_t wrote = ::write(fd_, bytes, n);
            if (wrote < 0 && errno == EINTR) continue;
            if (wrote <= 0) {
                ok_ = false;
                return;
            }
            bytes += wrote;
            n -= static_cast<size_t>(wrote);
        }
    }

    int fd_;
    char buffer_[4096];
    size_t used_ = 0;
    bool ok_ = true;
};

// A path made of pieces, cut off safely at PATH_MAX.
struct Path {
    char bytes[PATH_MAX];
    size_t used = 0;
    bool fits = true;

    Path& add(const char* piece, size_t n) {
        // The >= keeps one byte free for the terminator. Once a piece does not fit, `fits` stays
        // false and nothing more is added, so callers must check it before using the path.
        if (used + n >= sizeof bytes) fits = false;
        for (size_t i = 0; fits && i < n; ++i) bytes[used++] = piece[i];
        bytes[used] = '\0';
        return *this;
    }
    Path& add(const char* piece) { return add(piece, length(piece)); }
};

// The file name for attempt `k`: the stamp alone first, then "-k".
Path fileName(const CrashLogTexts& texts, const Stamp& stamp, unsigned k) {
    Path name;
    name.add(texts.processName.data(), texts.processName.size()).add("-").add(stamp.file);
    if (k > 0) {
        char d[12];
        name.add("-").add(d, digits(k, 1, d));
    }
    name.add(".ips");
    return name;
}

int createLog(const CrashLogTexts& texts, const Stamp& stamp) {
    // Tries the plain name and then the suffixes 1 to 999 before giving up.
    for (unsigned k = 0; k < 1000; ++k) {
        const Path name = fileName(texts, stamp, k);
        Path retired, path;
        retired.add(texts.retiredFolder.data(), texts.retiredFolder.size()).add("/").add(name.bytes);
        path.add(texts.folder.data(), texts.folder.size()).add("/").add(name.bytes);
        // A path that was cut short would name a different file, so no file is touched in that
        // case.
        if (!name.fits || !retired.fits || !path.fits) return -1;
        // A log with this name already in the retired folder rules the name out, although the new
        // file would go into the other folder.
        if (access(retired.bytes, F_OK) == 0) continue;
        // O_EXCL makes the check and the creation one step, so two writers cannot both get the
        // same name.
        const int fd = open(path.bytes, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd >= 0) return fd;
        // A taken name or an interrupted call moves on to the next suffix. Other errors, such as a
        // missing folder, would not be cured by another name.
        if (errno != EEXIST && errno != EINTR) return -1;
    }
    return -1;
}

void writeFrames(Output& out, const LoadedImages& images, void* const* frames, size_t count) {
    if (count > maxFrames) count = maxFrames;
    for (size_t i = 0; i < count; ++i) {
        if (i) out.text(",");
        const auto address = reinterpret_cast<uintptr_t>(frames[i]);
        const long index = images.indexOf(address);
        if (index < 0) {
            // An address outside the known images still gets an empty object, so the later frames
            // keep their positions.
            out.text("{}");
            continue;
        }
        out.text("{\"imageIndex\":");
        out.number(static_cast<uint64_t>(index));
        out.text(",\"imageOffset\":");
        // The offset from the image's base does not depend on where the image was loaded: base
        // 0x1000 and address 0x1234 give 564.
        out.number(address - images.images()[static_cast<size_t>(index)].base);
        out.text("}");
    }
}

}  // namespace

void formatTime(int64_t unixSeconds, long nanoseconds, Stamp& out) {
    // Days to a civil date (proleptic Gregorian), after H. Hinnant.
    int64_t days = unixSeconds / 86400, secondOfDay = unixSeconds % 86400;
    // Division rounds toward zero, so times before 1970 need a correction: -1 second becomes day
    // -1, second 86399, which is 1969-12-31 23:59:59.
    if (secondOfDay < 0) {
        secondOfDay += 86400;
        --days;
    }
    // Moves day zero from 1970-01-01 to 0000-03-01. With years starting in March, a leap day is
    // the last day of its year and does not shift the months before it.
    days += 719468;
    // An era is 400 years, or 146097 days. For 2026-12-26 the shifted day is 740281, giving era 5,
    // day 9796 of it, year 26, day 300 of that year and month index 9, which come out as day 26,
    // month 12, year 2026.
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t dayOfEra = days - era * 146097;
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t monthIndex = (5 * dayOfYear + 2) / 153;
    const int64_t day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
    const int64_t month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
    // January and February belong to the March-based year that began in the calendar year before,
    // hence the added one.
    int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    // digits() would write a fifth digit for a larger year and upset the fixed positions below; a
    // negative one would turn into a huge unsigned number.
    if (year < 0) year = 0;
    if (year > 9999) year = 9999;

    const auto two = [](uint64_t v, char* at) { digits(v, 2, at); };
    char* log = out.log;
    digits(static_cast<uint64_t>(year), 4, log);
    log[4] = '-';
    two(static_cast<uint64_t>(month), log + 5);
    log[7] = '-';
    two(static_cast<uint64_t>(day), log + 8);
    log[10] = ' ';
    two(static_cast<uint64_t>(secondOfDay / 3600), log + 11);
    log[13] = ':';
    two(static_cast<uint64_t>(secondOfDay / 60 % 60), log + 14);
    log[16] = ':';
    two(static_cast<uint64_t>(secondOfDay % 60), log + 17);
    log[19] = '.';
    // Hundredths of a second, cut and not rounded: 59,000,000 ns gives "05".
    two(static_cast<uint64_t>(nanoseconds / 10'000'000 % 100), log + 20);
    const char zone[] = " +0000";
    // sizeof counts the terminator too, so this also ends the string.
    for (size_t i = 0; i < sizeof zone; ++i) log[22 + i] = zone[i];

    char* file = out.file;
    for (size_t i = 0; i < 10; ++i) file[i] = log[i];
    file[10] = '-';
    // Positions in `log` of the hour, minute and second digits; 20:26:14 becomes 202614.
    static constexpr size_t timeDigits[] = {11, 12, 14, 15, 17, 18};  // HHMMSS without the colons
    for (size_t i = 0; i < 6; ++i) file[11 + i] = log[timeDigits[i]];
    file[17] = '\0';
}

bool write(const CrashLogTexts& texts, const char* exceptionType, const char* signal, void* const* frames,
           size_t count) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    Stamp stamp;
    formatTime(now.tv_sec, now.tv_nsec, stamp);
    return write(texts, stamp, exceptionType, signal, frames, count);
}

bool write(const CrashLogTexts& texts, const Stamp& stamp, const char* exceptionType, const char* signal,
           void* const* frames, size_t count) {
    // No descriptor means no file was created, so there is nothing to clean up.
    const int fd = createLog(texts, stamp);
    if (fd < 0) return false;
    Output out(fd);
    out.raw(texts.headerStart.data(), texts.headerStart.size());
    out.text(stamp.log);
    out.raw(texts.headerEnd.data(), texts.headerEnd.size());
    out.raw(texts.bodyStart.data(), texts.bodyStart.size());
    // bodyStart has already opened the quotes of the type, so only the contents go here; the next
    // text closes them.
    out.escaped(exceptionType);
    out.text("\",\"signal\":\"");
    out.escaped(signal);
    // Only one thread is listed, so the index 0 refers to that entry.
    out.text("\"},\"faultingThread\":0,\"threads\":[{\"triggered\":true,\"frames\":[");
    writeFrames(out, texts.images, frames, count);
    out.text("]}]}\n");
    // Must come before close, since the end of the log may still be in the buffer. A false result
    // can leave a partial file behind.
    const bool written = out.flush();
    close(fd);
    return written;
}

const char* signalName(int signal) {
    switch (signal) {
        case SIGSEGV: return "SIGSEGV";
        case SIGBUS: return "SIGBUS";
        case SIGILL: return "SIGILL";
        case SIGFPE: return "SIGFPE";
        case SIGABRT: return "SIGABRT";
        case SIGTRAP: return "SIGTRAP";
        default: return "SIGNAL";
    }
}

const char* codeName(int signal, int code) {
    // These codes can come with any signal, so they are tested before the signal is looked at.
    switch (code) {
        case SI_USER: return "SI_USER";
        case SI_KERNEL: return "SI_KERNEL";
        case SI_QUEUE: return "SI_QUEUE";
        case SI_TKILL: return "SI_TKILL";
        default: break;
    }
    // The remaining codes overlap between signals: on Linux, 1 is SEGV_MAPERR for SIGSEGV but
    // BUS_ADRALN for SIGBUS. SIGABRT has no list of its own, so it gets a name only from the
    // general codes above.
    if (signal == SIGSEGV) {
        switch (code) {
            case SEGV_MAPERR: return "SEGV_MAPERR";
            case SEGV_ACCERR: return "SEGV_ACCERR";
            default: break;
        }
    } else if (signal == SIGBUS) {
        switch (code) {
            case BUS_ADRALN: return "BUS_ADRALN";
            case BUS_ADRERR: return "BUS_ADRERR";
            case BUS_OBJERR: return "BUS_OBJERR";
            default: break;
        }
    } else if (signal == SIGILL) {
        switch (code) {
            case ILL_ILLOPC: return "ILL_ILLOPC";
            case ILL_ILLOPN: return "ILL_ILLOPN";
            case ILL_ILLADR: return "ILL_ILLADR";
            case ILL_ILLTRP: return "ILL_ILLTRP";
            case ILL_PRVOPC: return "ILL_PRVOPC";
            case ILL_PRVREG: return "ILL_PRVREG";
            case ILL_COPROC: return "ILL_COPROC";
            case ILL_BADSTK: return "ILL_BADSTK";
            default: break;
        }
    } else if (signal == SIGFPE) {
        switch (code) {
            case FPE_INTDIV: return "FPE_INTDIV";
            case FPE_INTOVF: return "FPE_INTOVF";
            case FPE_FLTDIV: return "FPE_FLTDIV";
            case FPE_FLTOVF: return "FPE_FLTOVF";
            case FPE_FLTUND: return "FPE_FLTUND";
            case FPE_FLTRES: return "FPE_FLTRES";
            case FPE_FLTINV: return "FPE_FLTINV";
            case FPE_FLTSUB: return "FPE_FLTSUB";
            default: break;
        }
    } else if (signal == SIGTRAP) {
        switch (code) {
            case TRAP_BRKPT: return "TRAP_BRKPT";
            case TRAP_TRACE: return "TRAP_TRACE";
            default: break;
        }
    }
    return "UNKNOWN";
}

}  // namespace quirewell::CrashLogWriter
