#pragma once
// The content fingerprint of a thread: the SHA-256 of a canonical text of the
// facts an export shows (chats, and per message who, when, what, edits,
// unsending, replies, reactions and attachments with their file hashes).
//
// A verification computes it again from the store and compares the hex texts,
// so the canonical text is frozen to the byte. It always uses English words.
// Safe to call from any thread; the only shared state is the media's cache.

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "core/base/Control.h"
#include "core/library/MessageThread.h"

namespace quirewell {

class AttachmentMedia;

namespace Fingerprint {

struct Result {
    std::string hex;  // 64 lower-case hexadecimal digits
    // Attachment GUID to the file hash written into its entry ("" when not hashed).
    std::map<std::string, std::string> attachmentHashes;
};

Result compute(const MessageThread& thread, AttachmentMedia& media);
// The same, asking the control's stop every few thousand messages; a stop
// ends it with `Stopped`.
Result compute(const MessageThread& thread, AttachmentMedia& media, const Control& control);
// The same, the messages' lines written by up to `workers` threads besides
// the caller's, a few thousand at a time, and hashed in order: the result
// does not depend on the number of workers.
Result compute(const MessageThread& thread, AttachmentMedia& media, const Control& control, size_t workers);
// compute()'s attachment hashes alone, without the canonical text.
std::map<std::string, std::string> attachmentHashes(const MessageThread& thread, AttachmentMedia& media);

// The SHA-256 of a file's bytes through the shared cache; none when unreadable.
std::optional<std::string> file(const std::string& path);

// The pieces of the canonical text, each ending in a line feed.
std::string headerLines(const Conversation& conversation);
// `fileHash` gives the hash text of one attachment.
using FileHash = std::function<std::string(const Attachment&)>;
std::string messageLine(const Message& message, const FileHash& fileHash);
void appendMessageLine(std::string& out, const Message& message, const FileHash& fileHash);

}  // namespace Fingerprint
}  // namespace quirewell
