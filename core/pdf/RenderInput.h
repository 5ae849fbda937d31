#pragma once
// The one argument of both page layouts: what the renderer was given, with
// the fingerprint already computed so that layouts never hash a file again.

#include <cstdint>
#include <optional>

#include "core/export/ExportOptions.h"
#include "core/export/Fingerprint.h"
#include "core/graphics/Picture.h"
#include "core/library/MessageThread.h"

namespace quirewell {

class AttachmentMedia;
class PrintedPictures;

struct RenderInput {
    const MessageThread& thread;
    const ExportOptions& options;
    const Fingerprint::Result& fingerprint;
    AttachmentMedia& media;
    int64_t totalInRange = 0;  // messages in the date range; the thread's count when not given
    const PrintedPictures* printed = nullptr;  // pictures decoded ahead, if any

    int64_t edition() const { return options.edition.value_or(1); }
    // The picture an attachment prints as, at most `maxPixels` on its long side.
    std::optional<Picture> picture(const Attachment& attachment, int maxPixels, double quality) const;
};

}  // namespace quirewell
