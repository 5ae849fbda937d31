#include "core/base/FileBytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace quirewell::FileBytes {

std::optional<std::string> readOpen(int fd, size_t sizeHint, size_t maxBytes) {
    std::string buffer;
    buffer.reserve(std::min(sizeHint, maxBytes));
    char chunk[1 << 16];
    // The size is only a hint: a file that grows past the limit while read is refused too.
    while (true) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 || buffer.size() + static_cast<size_t>(got) > maxBytes) return std::nullopt;
        if (got == 0) return buffer;
        buffer.append(chunk, static_cast<size_t>(got));
    }
}

std::optional<std::string> read(const std::filesystem::path& path, size_t maxBytes) {
    // Non-blocking, so that a FIFO in place of the file cannot hang the open.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    std::optional<std::string> bytes;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size >= 0 &&
        static_cast<uintmax_t>(info.st_size) <= maxBytes)
        bytes = readOpen(fd, static_cast<size_t>(info.st_size), maxBytes);
    ::close(fd);
    return bytes;
}

}  // namespace quirewell::FileBytes
