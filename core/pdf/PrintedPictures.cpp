/*
 * Turns an attachment into a printable picture. RenderInput::picture goes through the shared
 * PrintedPictures when it has one, which makes the caller wait for a free decoding slot; without
 * one it decodes at once, with no limit.
 */
#include "core/pdf/PrintedPictures.h"

#include "core/export/AttachmentMedia.h"
#include "core/pdf/PictureBlock.h"
#include "core/pdf/RenderInput.h"

namespace quirewell {
namespace {

std::optional<Picture> decode(const Attachment& attachment, AttachmentMedia& media, int maxPixels, double quality) {
    const auto bitmap = media.printablePicture(attachment, maxPixels, quality);
    if (!bitmap) return std::nullopt;
    return PictureBlock::printable(*bitmap);
}

}  // namespace

std::optional<Picture> PrintedPictures::picture(const Attachment& attachment, AttachmentMedia& media, int maxPixels,
                                                double quality) const {
    {
        std::unique_lock lock(mutex_);
        // The predicate is checked again after a wake-up, so a third caller blocks here until
        // decoding_ drops from 2 to 1.
        freed_.wait(lock, [this] { return decoding_ < decodersAtOnce; });
        ++decoding_;
    }
    // Gives the slot back on a normal return and on an exception alike; a slot that was never
    // returned would leave later callers waiting for good.
    struct Release {
        const PrintedPictures& pictures;
        ~Release() {
            {
                std::lock_guard lock(pictures.mutex_);
                --pictures.decoding_;
            }
            pictures.freed_.notify_one();
        }
    } release{*this};
    return decode(attachment, media, maxPixels, quality);
}

std::optional<Picture> RenderInput::picture(const Attachment& attachment, int maxPixels, double quality) const {
    if (printed) return printed->picture(attachment, media, maxPixels, quality);
    return decode(attachment, media, maxPixels, quality);
}

}  // namespace quirewell
