#include "core/export/Fingerprint.h"

#include <algorithm>

#include "core/base/CanonicalJson.h"
#include "core/export/AttachmentMedia.h"
#include "core/text/ExportText.h"
#include "core/base/Sha256.h"

namespace quirewell::Fingerprint {
namespace {

using CanonicalJson::Array;
using CanonicalJson::Object;
using CanonicalJson::Value;

// Dates from the store always fit; a value that does not is written as 0
// rather than failing the whole fingerprint.
int64_t milliseconds(Date date) { return date.unixMilliseconds().value_or(0); }

Value reactionEntry(const Reaction& reaction) {
    std::string who;
    if (reaction.isFromMe)
        who = "me";
    else if (reaction.sender)
        who = reaction.sender->address;
    return Array{reaction.emoji, who, milliseconds(reaction.date)};
}

std::string hashOf(const Attachment& attachment, AttachmentMedia& media) {
    if (!attachment.readablePath()) return "";
    return media.sha256(*attachment.readablePath()).value_or("");
}

}  // namespace

std::string headerLines(const Conversation& conversation) {
    std::vector<std::string> guids = conversation.chatGUIDs;
    // Byte order of UTF-8 is code-point order; the store's GUIDs are ASCII.
    std::sort(guids.begin(), guids.end());
    std::string text = "quirewell-fingerprint v1\nchats ";
    for (size_t i = 0; i < guids.size(); ++i) {
        if (i > 0) text += ',';
        text += guids[i];
    }
    text += '\n';
    return text;
}

std::string messageLine(const Message& message, const std::function<std::string(const Attachment&)>& fileHash) {
    Object members{
        {"g", message.guid},
        {"d", milliseconds(message.date)},
        {"f", message.isFromMe ? 1 : 0},
        {"s", message.service},
        {"t", message.text},
    };
    if (message.sender) members["h"] = message.sender->address;
    if (message.conversationEvent) members["v"] = message.conversationEvent->text(ExportText::english());
    if (message.subject) members["j"] = *message.subject;
    if (message.editedAt) {
        members["e"] = milliseconds(*message.editedAt);
        Array earlier;
        for (const EditVersion& version : message.editHistory) earlier.emplace_back(version.text);
        members["eh"] = std::move(earlier);
    }
    if (message.unsentAt) members["u"] = milliseconds(*message.unsentAt);
    if (message.replyToGUID) members["rt"] = *message.replyToGUID;
    if (!message.reactions.empty()) {
        Array reactions;
        for (const Reaction& reaction : message.reactions) reactions.push_back(reactionEntry(reaction));
        members["r"] = std::move(reactions);
    }
    if (!message.attachments.empty()) {
        Array attachments;
        for (const Attachment& attachment : message.attachments)
            attachments.emplace_back(
                Object{{"n", attachment.name}, {"b", attachment.byteCount}, {"h", fileHash(attachment)}});
        members["a"] = std::move(attachments);
    }
    // Members are texts, integers and lists of them, which always write.
    std::string line = CanonicalJson::write(Value(std::move(members))).value_or("");
    line += '\n';
    return line;
}

Result compute(const MessageThread& thread, AttachmentMedia& media) {
    Result result;
    Sha256::Hasher hasher;
    hasher.update(headerLines(thread.conversation));
    const auto fileHash = [&](const Attachment& attachment) {
        std::string hash = hashOf(attachment, media);
        result.attachmentHashes.insert_or_assign(attachment.guid, hash);
        return hash;
    };
    for (const Message& message : thread.messages) hasher.update(messageLine(message, fileHash));
    result.hex = hasher.finishHex();
    return result;
}

std::map<std::string, std::string> attachmentHashes(const MessageThread& thread, AttachmentMedia& media) {
    std::map<std::string, std::string> hashes;
    for (const Message& message : thread.messages)
        for (const Attachment& attachment : message.attachments)
            hashes.insert_or_assign(attachment.guid, hashOf(attachment, media));
    return hashes;
}

std::optional<std::string> file(const std::string& path) { return AttachmentMedia::shared().sha256(path); }

}  // namespace quirewell::Fingerprint
