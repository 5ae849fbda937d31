#pragma once
// Every fact about an attachment that needs its file on disk: the file's
// SHA-256, a playing time, a picture, and whether an image is a screenshot.
//
// Thread safety: one instance (normally `shared()`) is called at once from
// export tasks, the library queue, the thumbnail pool and the main thread.
// One lock guards both caches and is held only while a map is read or
// written, never while a file is read or decoded. Pictures are never cached.

#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "core/graphics/Bitmap.h"
#include "core/store/Message.h"

namespace quirewell {

class AttachmentMedia {
public:
    // The process-wide instance, made on first use; it lives until the process
    // ends and its caches are never emptied.
    static AttachmentMedia& shared();

    AttachmentMedia() = default;
    AttachmentMedia(const AttachmentMedia&) = delete;
    AttachmentMedia& operator=(const AttachmentMedia&) = delete;

    // Lower-case hex SHA-256 of a regular file, cached under the file's
    // identity and times so an unchanged file is read once per process.
    std::optional<std::string> sha256(const std::string& path);
    // Playing time in seconds, finite and above 0; cached by path when present.
    std::optional<double> duration(const std::string& path);

    // A picture whose longer side is at most `maxPixels`: an image upright, a
    // video's frame at 0.1 s, or a PDF's first page on white. None for an
    // attachment that is not on this machine, has no path, is audio or
    // another kind of file, or does not decode.
    std::optional<Bitmap> picture(const Attachment& attachment, int maxPixels) const;
    // The picture passed once through JPEG at `quality` (0 to 1), so it prints
    // as the JPEG it carries; the plain picture when encoding fails.
    std::optional<Bitmap> printablePicture(const Attachment& attachment, int maxPixels, double quality) const;
    // An image whose EXIF user comment mentions a screenshot, or a PNG without
    // a camera make. Availability plays no part.
    bool isScreenshot(const Attachment& attachment) const;

private:
    std::mutex lock_;
    std::unordered_map<std::string, std::string> hashes_;
    std::unordered_map<std::string, double> durations_;
};

}  // namespace quirewell
