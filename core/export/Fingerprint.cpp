#include "core/export/Fingerprint.h"

#include <algorithm>

#include "core/base/CanonicalJson.h"
#include "core/export/AttachmentMedia.h"
#include "core/text/ExportText.h"
#include "core/base/Sha256.h"

namespace quirewell::Fingerprint {
namespace {

// Dates from the store always fit; a value that does not is written as 0
// rather than failing the whole fingerprint.
int64_t milliseconds(Date date) { return date.unixMilliseconds().value_or(0); }

void text(std::string& out, std::string_view value) { CanonicalJson::appendString(out, value); }
void number(std::string& out, int64_t value) { out += std::to_string(value); }

// The members of one JSON object, written as they come; the caller gives
// them in the byte order of their names, which is the canonical order.
class Members {
public:
    explicit Members(std::string& out) : out_(out) {}
    std::string& operator[](std::string_view name) {
        out_ += first_ ? '{' : ',';
        first_ = false;
        out_ += '"';
        out_ += name;
        out_ += "\":";
        return out_;
    }
    void close() { out_ += first_ ? "{}" : "}"; }

private:
    std::string& out_;
    bool first_ = true;
};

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

std::string messageLine(const Message& message, const FileHash& fileHash) {
    std::string line;
    appendMessageLine(line, message, fileHash);
    return line;
}

void appendMessageLine(std::string& out, const Message& message, const FileHash& fileHash) {
    Members members(out);
    if (!message.attachments.empty()) {
        members["a"] += '[';
        bool first = true;
        for (const Attachment& attachment : message.attachments) {
            if (!first) out += ',';
            first = false;
            Members entry(out);
            number(entry["b"], attachment.byteCount);
            text(entry["h"], fileHash(attachment));
            text(entry["n"], attachment.name);
            entry.close();
        }
        out += ']';
    }
    number(members["d"], milliseconds(message.date));
    if (message.editedAt) {
        number(members["e"], milliseconds(*message.editedAt));
        members["eh"] += '[';
        for (size_t i = 0; i < message.editHistory.size(); ++i) {
            if (i > 0) out += ',';
            text(out, message.editHistory[i].text);
        }
        out += ']';
    }
    number(members["f"], message.isFromMe ? 1 : 0);
    text(members["g"], message.guid);
    if (message.sender) text(members["h"], message.sender->address);
    if (message.subject) text(members["j"], *message.subject);
    if (!message.reactions.empty()) {
        members["r"] += '[';
        for (size_t i = 0; i < message.reactions.size(); ++i) {
            const Reaction& reaction = message.reactions[i];
            if (i > 0) out += ',';
            out += '[';
            text(out, reaction.emoji);
            out += ',';
            text(out, reaction.isFromMe ? "me" : reaction.sender ? std::string_view(reaction.sender->address) : "");
            out += ',';
            number(out, milliseconds(reaction.date));
            out += ']';
        }
        out += ']';
    }
    if (message.replyToGUID) text(members["rt"], *message.replyToGUID);
    text(members["s"], message.service);
    text(members["t"], message.text);
    if (message.unsentAt) number(members["u"], milliseconds(*message.unsentAt));
    if (message.conversationEvent) text(members["v"], message.conversationEvent->text(ExportText::english()));
    members.close();
    out += '\n';
}

Result compute(const MessageThread& thread, AttachmentMedia& media) { return compute(thread, media, Control{}); }

Result compute(const MessageThread& thread, AttachmentMedia& media, const Control& control) {
    constexpr size_t messagesPerStopAsk = 4096;
    Result result;
    Sha256::Hasher hasher;
    hasher.update(headerLines(thread.conversation));
    const auto fileHash = [&](const Attachment& attachment) {
        std::string hash = hashOf(attachment, media);
        result.attachmentHashes.insert_or_assign(attachment.guid, hash);
        return hash;
    };
    std::string line;
    for (size_t i = 0; i < thread.messages.size(); ++i) {
        if (i % messagesPerStopAsk == messagesPerStopAsk - 1) control.throwIfStopped();
        const Message& message = thread.messages[i];
        line.clear();
        appendMessageLine(line, message, fileHash);
        hasher.update(line);
    }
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
