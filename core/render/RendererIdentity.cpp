/*
 * Builds one line of text from the cairo, pango and harfbuzz versions in use and a digest over the
 * pinned font files, worked out on the first call and kept for the life of the process.
 */
#include "core/render/RendererIdentity.h"

#include <cairo.h>
#include <fcntl.h>
#include <hb.h>
#include <pango/pango.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "core/base/Sha256.h"
#include "core/render/Fonts.h"

namespace quirewell::RendererIdentity {
namespace {

// A font file's table directory, with each table's checksum, opens the file:
// its first bytes and its size tell one release from another without reading
// many megabytes of faces.
std::string fileDigest(const std::string& path) {
    constexpr size_t head = 64 * 1024;
    std::string bytes(head, '\0');
    // Without O_NONBLOCK, opening a FIFO that has no writer would hang here.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return "unreadable";
    size_t got = 0;
    // One read may return fewer bytes than asked for, so reading goes on until the head is full or
    // nothing more comes.
    while (got < head) {
        const ssize_t n = ::read(fd, bytes.data() + got, head - got);
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    // Drops the unused zero bytes: a 10,000-byte file is hashed as 10,000 bytes, not 65,536.
    bytes.resize(got);
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    return Sha256::hex(bytes) + " " + (error ? std::string("?") : std::to_string(size));
}

std::string fontsDigest() {
    std::vector<std::string> files = Fonts::pinnedFiles();
    // Sorted, so that the order of the list does not change the digest; unique also needs equal
    // paths side by side.
    std::sort(files.begin(), files.end());
    files.erase(std::unique(files.begin(), files.end()), files.end());
    Sha256::Hasher hasher;
    for (const std::string& file : files) {
        // Only the file's name is hashed, not its directory.
        hasher.update(std::filesystem::path(file).filename().string());
        hasher.update(" " + fileDigest(file) + "\n");
    }
    // 16 hex digits keep 64 bits of the hash.
    return hasher.finishHex().substr(0, 16);
}

}  // namespace

const std::string& current() {
    static const std::string identity = std::string("cairo ") + cairo_version_string() + ", pango " +
                                        pango_version_string() + ", harfbuzz " + hb_version_string() + ", fonts " +
                                        fontsDigest();
    return identity;
}

}  // namespace quirewell::RendererIdentity
