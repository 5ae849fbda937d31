/*
 * Turns a zone identifier into the bytes of its file, and finds which identifier the system is set
 * to. The name check comes first on each path: read() refuses a name before building a path from
 * it, and currentIdentifier() passes its candidates through read() by way of isZoneFile(). A
 * candidate from TZ or from the /etc/localtime link counts once its file opens and begins with
 * "TZif". Failures come back as an absent value, not as an exception.
 */
#include "core/tz/TzDatabase.h"

#include <array>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/tz/TzFile.h"

namespace quirewell::TzDatabase {

namespace {

constexpr size_t maxIdentifierBytes = 128;

// Files beside the zones that are not zones, and folders of other forms of the same zones.
bool isReserved(std::string_view identifier) {
    // Names are compared whole and folders as prefixes, so "posixrules" has to be listed itself:
    // the "posix/" prefix does not cover it.
    static constexpr std::array<std::string_view, 3> names = {"localtime", "posixrules", "Factory"};
    static constexpr std::array<std::string_view, 2> folders = {"posix/", "right/"};
    for (auto name : names) {
        if (identifier == name) return true;
    }
    for (auto folder : folders) {
        if (identifier.starts_with(folder)) return true;
    }
    return false;
}

class File {
public:
    // Without O_NONBLOCK, opening a FIFO would wait for a writer before readAll could refuse it. A
    // failed open leaves fd_ at -1, which readAll and the destructor both check.
    explicit File(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)) {}
    ~File() {
        if (fd_ >= 0) ::close(fd_);
    }
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    std::optional<std::string> readAll(size_t maxBytes) const {
        struct stat info {};
        if (fd_ < 0 || ::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
        if (info.st_size < 0 || static_cast<uint64_t>(info.st_size) > maxBytes) return std::nullopt;
        std::string bytes(static_cast<size_t>(info.st_size), '\0');
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::read(fd_, bytes.data() + done, bytes.size() - done);
            if (n < 0) return std::nullopt;
            // The file may have shrunk since fstat; the resize below then drops the zero bytes
            // that were never filled.
            if (n == 0) break;
            done += static_cast<size_t>(n);
        }
        bytes.resize(done);
        return bytes;
    }

private:
    int fd_;
};

// "/usr/share/zoneinfo/Europe/Paris" → "Europe/Paris"; also for other zoneinfo folders a link may name.
std::optional<std::string> identifierInPath(std::string_view path) {
    constexpr std::string_view marker = "/zoneinfo/";
    // The last marker counts, so whatever folders come before it, the identifier is what follows
    // the final "/zoneinfo/".
    const auto at = path.rfind(marker);
    if (at == std::string_view::npos) return std::nullopt;
    std::string identifier(path.substr(at + marker.size()));
    if (!isPlainIdentifier(identifier)) return std::nullopt;
    return identifier;
}

bool isZoneFile(std::string_view identifier) {
    const auto bytes = read(identifier);
    return bytes && bytes->starts_with("TZif");
}

}  // namespace

bool isPlainIdentifier(std::string_view identifier) {
    if (identifier.empty() || identifier.size() > maxIdentifierBytes) return false;
    if (identifier.front() == '/' || identifier.back() == '/') return false;
    char previous = '/';
    for (char c : identifier) {
        const bool allowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                             c == '/' || c == '_' || c == '-' || c == '+';
        // Two slashes in a row would make an empty component, as in "Europe//Paris". A dot is not
        // an allowed character, so "." and ".." fail here too.
        if (!allowed || (c == '/' && previous == '/')) return false;
        previous = c;
    }
    return !isReserved(identifier);
}

std::optional<std::string> read(std::string_view identifier) {
    if (!isPlainIdentifier(identifier)) return std::nullopt;
    const File file(std::string(root) + "/" + std::string(identifier));
    return file.readAll(TzFile::maxBytes);
}

std::optional<std::string> currentIdentifier() {
    if (const char* tz = std::getenv("TZ"); tz && *tz) {
        std::string_view value(tz);
        // POSIX lets a leading colon mark an implementation-defined value: ":Europe/Paris" becomes
        // "Europe/Paris". A lone ":" leaves an empty name, which read() refuses, and the search
        // goes on to /etc/localtime.
        if (value.front() == ':') value.remove_prefix(1);
        std::optional<std::string> identifier =
            value.starts_with('/') ? identifierInPath(value) : std::optional<std::string>(value);
        if (identifier && isZoneFile(*identifier)) return identifier;
    }
    std::array<char, 512> target{};
    const ssize_t n = ::readlink("/etc/localtime", target.data(), target.size() - 1);
    if (n <= 0) return std::nullopt;
    // readlink writes no terminating zero, so the view takes its length from n.
    auto identifier = identifierInPath(std::string_view(target.data(), static_cast<size_t>(n)));
    if (identifier && isZoneFile(*identifier)) return identifier;
    return std::nullopt;
}

}  // namespace quirewell::TzDatabase
