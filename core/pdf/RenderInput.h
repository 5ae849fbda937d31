#pragma once
// The one argument of both page layouts: what the renderer was given, with
// the fingerprint already computed so that layouts never hash a file again.

#include <cstdint>

#include "core/export/ExportOptions.h"
#include "core/export/Fingerprint.h"
#include "core/library/MessageThread.h"

namespace quirewell {

class AttachmentMedia;

struct RenderInput {
    const MessageThread& thread;
    const ExportOptions& options;
    const Fingerprint::Result& fingerprint;
    AttachmentMedia& media;
    int64_t totalInRange = 0;  // messages in the date range; the thread's count when not given

    int64_t edition() const { return options.edition.value_or(1); }
};

}  // namespace quirewell
