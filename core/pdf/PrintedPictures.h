#pragma once
// The pictures a render prints, decoded where the layout asks for them, at
// most two at a time whatever the number of threads laying out: each decoder
// holds a full-size picture while it works. Decoding is a pure function of the
// file, so the PDF does not depend on which thread decoded what; a decoded
// picture lives with the block that prints it.

#include <condition_variable>
#include <mutex>
#include <optional>

#include "core/graphics/Picture.h"
#include "core/store/Message.h"

namespace quirewell {

class AttachmentMedia;

class PrintedPictures {
public:
    static constexpr int decodersAtOnce = 2;

    std::optional<Picture> picture(const Attachment& attachment, AttachmentMedia& media, int maxPixels,
                                   double quality) const;

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable freed_;
    mutable int decoding_ = 0;
};

}  // namespace quirewell
