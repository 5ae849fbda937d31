/*
 * Answers questions about attachment files by checking that the path names a regular file and then
 * handing it to the hashing, media, picture or PDF code. Hashes and durations are looked up in a
 * map first and stored only after success, so a failure is tried again on the next call. The lock
 * is released between lookup and storing, so two threads may do the same work at once; emplace
 * then keeps the first entry. Pictures and the screenshot test work from the file on each call.
 */
#include "core/export/AttachmentMedia.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>

#include "core/base/Ascii.h"
#include "core/media/Media.h"
#include "core/pdffile/PdfPages.h"
#include "core/media/Pictures.h"
#include "core/base/Sha256.h"

namespace quirewell {
namespace {

// Where a video's picture is taken from.
constexpr double posterFrameSeconds = 0.1;

std::string timeText(const struct timespec& time) {
    char nanoseconds[16];
    // Padded to nine digits so the text reads as a decimal fraction: 5 s and 42 ns give
    // 5.000000042.
    std::snprintf(nanoseconds, sizeof nanoseconds, "%09ld", static_cast<long>(time.tv_nsec));
    return std::to_string(static_cast<long long>(time.tv_sec)) + "." + nanoseconds;
}

// Path, size and modification time, and beside them the device, inode and
// change time in nanoseconds: a file rewritten in place with its size kept,
// within one second or with its modification time set back, is hashed again.
std::string hashKey(const std::string& path, const struct stat* status) {
    // This form is only looked up. Hashes are stored under the longer form below, whose last part
    // holds a colon, so a path that stat cannot reach finds no entry.
    if (!status) return path + "|-1|0.0";
    return path + "|" + std::to_string(static_cast<long long>(status->st_size)) + "|" + timeText(status->st_mtim) +
           "|" + timeText(status->st_ctim) + "|" + std::to_string(static_cast<unsigned long long>(status->st_dev)) +
           ":" + std::to_string(static_cast<unsigned long long>(status->st_ino));
}

bool sameVersion(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
           a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

// Only regular files are read: a path in the store that names a pipe or a
// device would otherwise block or never end.
bool isRegularFile(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// Owns one descriptor and closes it on every way out of the scope; a negative value from a failed
// open is held but not closed. Copying is deleted because two owners would close the same number
// twice.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);  // a failure to close changes nothing read
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

bool isPdf(const Attachment& attachment) {
    if (attachment.mimeType && *attachment.mimeType == "application/pdf") return true;
    if (!attachment.path) return false;
    const std::string lower = Ascii::lowercased(*attachment.path);
    // The size test comes first because size() - 4 would wrap around for a shorter path.
    // Lowercasing lets "Report.PDF" match too.
    return lower.size() >= 4 && lower.compare(lower.size() - 4, 4, ".pdf") == 0;
}

bool mentionsScreenshot(std::string_view text) {
    return Ascii::lowercased(text).find("screenshot") != std::string::npos;
}

}  // namespace

AttachmentMedia& AttachmentMedia::shared() {
    static AttachmentMedia instance;
    return instance;
}

std::optional<std::string> AttachmentMedia::sha256(const std::string& path) {
    struct stat before {};
    const bool known = ::stat(path.c_str(), &before) == 0;
    {
        std::lock_guard guard(lock_);
        if (auto hit = hashes_.find(hashKey(path, known ? &before : nullptr)); hit != hashes_.end())
            return hit->second;
    }

    // O_NONBLOCK lets the open of a pipe return at once instead of waiting for a writer, so the
    // type check below is reached; O_NOCTTY keeps a terminal from becoming the controlling one.
    Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (file.get() < 0) return std::nullopt;
    struct stat opened {};
    // Checked on the open descriptor, not the path, because the path may name another file by now.
    if (::fstat(file.get(), &opened) != 0 || !S_ISREG(opened.st_mode)) return std::nullopt;
    auto hex = Sha256::streamHex(file.get());
    if (!hex) return std::nullopt;

    // The hash is stored under the identity of what was read, and only when
    // the file did not change while it was read.
    struct stat after {};
    if (::fstat(file.get(), &after) == 0 && sameVersion(opened, after)) {
        std::lock_guard guard(lock_);
        // The key comes from opened, not from the earlier stat, so a file replaced between stat
        // and open is not stored under the old file's identity.
        hashes_.emplace(hashKey(path, &opened), *hex);
    }
    return hex;
}

std::optional<double> AttachmentMedia::duration(const std::string& path) {
    {
        std::lock_guard guard(lock_);
        if (auto hit = durations_.find(path); hit != durations_.end()) return hit->second;
    }
    if (!isRegularFile(path)) return std::nullopt;
    const auto seconds = Media::duration(path);
    // Unusable lengths (NaN, infinite, zero or negative) count as none and are not cached.
    if (!seconds || !std::isfinite(*seconds) || *seconds <= 0) return std::nullopt;
    std::lock_guard guard(lock_);
    durations_.emplace(path, *seconds);
    return seconds;
}

std::optional<Bitmap> AttachmentMedia::picture(const Attachment& attachment, int maxPixels) const {
    if (!attachment.readablePath() || maxPixels < 1) return std::nullopt;
    const std::string& path = *attachment.readablePath();
    if (!isRegularFile(path)) return std::nullopt;
    switch (attachment.kind) {
        case AttachmentKind::image:
            return Pictures::thumbnail(path, maxPixels);
        case AttachmentKind::video:
            return Media::frame(path, posterFrameSeconds, maxPixels);
        case AttachmentKind::audio:
            return std::nullopt;
        case AttachmentKind::file:
            // Of the general file kind only PDFs have a picture, recognised by MIME type or by a
            // path ending in .pdf.
            if (!isPdf(attachment)) return std::nullopt;
            return PdfPages::firstPage(path, maxPixels);
    }
    return std::nullopt;
}

std::optional<Bitmap> AttachmentMedia::printablePicture(const Attachment& attachment, int maxPixels,
                                                        double quality) const {
    auto plain = picture(attachment, maxPixels);
    if (!plain) return std::nullopt;
    auto jpeg = Pictures::encodeJpeg(*plain, quality);
    if (!jpeg) return plain;
    // Decoding the JPEG again gives pixels that already show its losses, so the bitmap matches the
    // bytes it carries. If either step fails, the plain picture is returned without those bytes.
    auto printable = Pictures::decode(*jpeg);
    if (!printable) return plain;
    printable->jpeg = std::move(*jpeg);
    return printable;
}

bool AttachmentMedia::isScreenshot(const Attachment& attachment) const {
    const auto& path = attachment.readablePath();
    if (attachment.kind != AttachmentKind::image || !path) return false;
    if (!isRegularFile(*path)) return false;
    const auto description = Pictures::describe(*path);
    if (!description) return false;
    // The comment is tested before the format, so a JPEG can count as a screenshot too; without
    // such a comment, only a PNG that names no camera make does.
    if (description->userComment && mentionsScreenshot(*description->userComment)) return true;
    return description->isPng && !description->cameraMake;
}

}  // namespace quirewell
