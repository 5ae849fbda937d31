#include "core/base/FileBytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace quirewell::FileBytes {

std::optional<std::string> read(const std::filesystem::path& path, size_t maxBytes) {
    // Non-blocking, so that a FIFO in place of the file cannot hang the open.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    std::optional<std::string> bytes;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size >= 0 &&
        static_cast<uintmax_t>(info.st_size) <= maxBytes) {
        std::string buffer;
        buffer.reserve(static_cast<size_t>(info.st_size));
        char chunk[1 << 16];
        bool failed = false;
        // The size is only a hint: a file that grows past the limit while read is refused too.
        while (true) {
            const ssize_t got = ::read(fd, chunk, sizeof chunk);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0 || buffer.size() + static_cast<size_t>(got) > maxBytes) {
                failed = true;
                break;
            }
            if (got == 0) break;
            buffer.append(chunk, static_cast<size_t>(got));
        }
        if (!failed) bytes = std::move(buffer);
    }
    ::close(fd);
    return bytes;
}

}  // namespace quirewell::FileBytes
