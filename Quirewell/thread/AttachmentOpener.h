#pragma once
// Opening an attachment from the transcript. Only a regular file that the
// store's reading rule admits is handed to the desktop; programs, scripts and
// launchers are shown in the file manager instead, so a message can never run
// anything. Items kept only in iCloud do nothing here.

#include <QString>

#include "core/store/Message.h"

namespace quirewell::AttachmentOpener {

enum class Action { nothing, open, reveal };

// What a click on the attachment does, and the file it acts on.
Action actionFor(const Attachment& attachment, QString* path = nullptr);
void open(const Attachment& attachment);

}  // namespace quirewell::AttachmentOpener
