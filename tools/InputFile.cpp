/*
 * Reads a whole file into memory, or reports in one sentence why it would not. The type and size
 * checks use the open descriptor and not the path, so the file checked is the file read even if
 * the path is replaced meanwhile. Every outcome after a successful open runs through the single
 * close at the end.
 */
#include "tools/InputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quirewell::dev {

std::optional<std::string> readInputFile(const std::string& path, std::string& problem) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return problem = "cannot read " + path, std::nullopt;
    struct stat status {};
    std::optional<std::string> bytes;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        problem = path + " is not a regular file";
    } else if (static_cast<uint64_t>(status.st_size) > maxInputFileBytes) {
        problem = path + " is larger than 64 MiB";
    } else {
        std::string out;
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            // The limit is tested again here because a file can grow after fstat. A negative count
            // has to be caught first, as the cast would wrap it. Exactly 67,108,864 bytes still
            // pass.
            if (n < 0 || out.size() + static_cast<size_t>(n) > maxInputFileBytes) {
                problem = "cannot read " + path;
                break;
            }
            if (n == 0) {
                // Only reaching the end of the file fills the result, so a read that fails halfway
                // returns nothing rather than a partial text.
                bytes = std::move(out);
                break;
            }
            out.append(buffer, static_cast<size_t>(n));
        }
    }
    ::close(fd);
    return bytes;
}

}  // namespace quirewell::dev
