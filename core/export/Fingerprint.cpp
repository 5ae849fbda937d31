/*
 * Writes a thread as canonical text, a header and then one JSON line per message, and hashes it
 * with SHA-256. `compute` cuts the messages into chunks, lets a pool write their lines, and feeds
 * the finished chunks to the hasher strictly in thread order, so scheduling cannot change the
 * digest. File hashes are gathered while the lines are written and returned beside it. Every byte
 * counts: a change to names, order, separators or omitted members changes existing fingerprints.
 * The thread must stay unchanged during the call, and the media object is used from several
 * workers at once.
 */
#include "core/export/Fingerprint.h"

#include <algorithm>
#include <deque>
#include <future>
#include <memory>
#include <utility>
#include <vector>

#include "core/base/CanonicalJson.h"
#include "core/base/WorkerPool.h"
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
    // Writes the separator and the name, then hands back the buffer for the caller to append the
    // value. Setting "f" to 1 and then "g" to "x" yields {"f":1,"g":"x". Each call writes, so use
    // it once per member and follow it with exactly one value; names go out unescaped.
    std::string& operator[](std::string_view name) {
        out_ += first_ ? '{' : ',';
        first_ = false;
        out_ += '"';
        out_ += name;
        out_ += "\":";
        return out_;
    }
    // The opening brace comes with the first member, so an object without members has to write
    // both braces here.
    void close() { out_ += first_ ? "{}" : "}"; }

private:
    std::string& out_;
    bool first_ = true;
};

// An attachment without a readable path, or whose file gives no hash, is written as an empty text,
// so it still takes its place in the line.
std::string hashOf(const Attachment& attachment, AttachmentMedia& media) {
    if (!attachment.readablePath()) return "";
    return media.sha256(*attachment.readablePath()).value_or("");
}

}  // namespace

std::string headerLines(const Conversation& conversation) {
    // Sorts a copy, so the order in which the conversation lists its chats has no effect: "b" and
    // "a" give "chats a,b".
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

// Appends one message as a JSON object and a line feed. Members must stay in byte order of their
// names, so "eh" follows "e" and "rt" follows "r". Absent facts are left out altogether, while
// "d", "f", "g", "s" and "t" are written for every message.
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
            // `fileHash` must not write to `out`: the member name and the hash are arguments of
            // the same call, and C++ does not fix which is evaluated first.
            text(entry["h"], fileHash(attachment));
            text(entry["n"], attachment.name);
            entry.close();
        }
        out += ']';
    }
    number(members["d"], milliseconds(message.date));
    // The edit history counts only together with an edit time; "eh" is then written even when the
    // history is empty, as [].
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
        // Each reaction is an array of emoji, sender and milliseconds, such as ["❤","me",1500].
        // They are written in the order the message holds them, so reordering them changes the
        // fingerprint.
        for (size_t i = 0; i < message.reactions.size(); ++i) {
            const Reaction& reaction = message.reactions[i];
            if (i > 0) out += ',';
            out += '[';
            text(out, reaction.emoji);
            out += ',';
            // An unknown sender is written as an empty text, which keeps the array at three
            // elements.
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
    return compute(thread, media, control, 0);
}

namespace {

// A run of messages' lines, written on a worker, and the file hashes their
// entries carry, in the order written.
struct Chunk {
    std::string lines;
    std::vector<std::pair<std::string, std::string>> fileHashes;  // attachment GUID, hash
    // Ready once the worker is done; until `get()` returns, the two fields above belong to the
    // worker and must not be read.
    std::future<void> written;
};

// Writes only into its own chunk and reads the thread, so chunks need no lock between them.
void writeChunk(Chunk& chunk, const MessageThread& thread, size_t begin, size_t end, AttachmentMedia& media) {
    // Records each hash at the moment it goes into the line, so the returned map matches the
    // hashed text without asking the media again.
    const FileHash fileHash = [&](const Attachment& attachment) {
        std::string hash = hashOf(attachment, media);
        chunk.fileHashes.emplace_back(attachment.guid, hash);
        return hash;
    };
    for (size_t i = begin; i < end; ++i) appendMessageLine(chunk.lines, thread.messages[i], fileHash);
}

}  // namespace

Result compute(const MessageThread& thread, AttachmentMedia& media, const Control& control, size_t workers) {
    // The stop is asked once a chunk.
    constexpr size_t messagesPerChunk = 4096;
    const size_t count = thread.messages.size();
    // Rounds up: 10000 messages make 3 chunks, the last with 1808. An empty thread makes none, and
    // only the header is hashed.
    const size_t chunks = (count + messagesPerChunk - 1) / messagesPerChunk;
    // Declared before the pool, which finishes what it runs before they go.
    std::deque<std::unique_ptr<Chunk>> inFlight;
    // No more workers than could be of use: 3 chunks take at most 2, and a single chunk takes
    // none.
    WorkerPool pool(std::min(workers, chunks > 1 ? chunks - 1 : 0));
    // Limits how many chunks are held in memory at once, while leaving some queued for the workers
    // as the caller hashes.
    const size_t ahead = pool.workers() + 2;
    size_t submitted = 0;
    const auto submitNext = [&] {
        auto chunk = std::make_unique<Chunk>();
        // Taken before the chunk is moved into the queue; the object stays where it is on the
        // heap, so the worker's pointer holds.
        Chunk* filled = chunk.get();
        const size_t begin = submitted * messagesPerChunk;
        const size_t end = std::min(count, begin + messagesPerChunk);
        filled->written =
            pool.submit([filled, &thread, begin, end, &media] { writeChunk(*filled, thread, begin, end, media); });
        inFlight.push_back(std::move(chunk));
        ++submitted;
    };

    Result result;
    Sha256::Hasher hasher;
    hasher.update(headerLines(thread.conversation));
    for (size_t hashed = 0; hashed < chunks; ++hashed) {
        while (submitted < chunks && inFlight.size() < ahead) submitNext();
        // Not asked before the first chunk, so a thread of up to 4096 messages runs through
        // without a stop.
        if (hashed > 0) control.throwIfStopped();
        Chunk& chunk = *inFlight.front();
        // Waits for the oldest chunk and rethrows whatever its worker threw.
        chunk.written.get();
        hasher.update(chunk.lines);
        // For a repeated GUID the last one in thread order wins, as in `attachmentHashes` below.
        for (auto& [guid, hash] : chunk.fileHashes) result.attachmentHashes.insert_or_assign(guid, std::move(hash));
        inFlight.pop_front();
    }
    result.hex = hasher.finishHex();
    return result;
}

// Must keep using `hashOf` and the same last-wins rule, or its map would drift from the one
// `compute` returns.
std::map<std::string, std::string> attachmentHashes(const MessageThread& thread, AttachmentMedia& media) {
    std::map<std::string, std::string> hashes;
    for (const Message& message : thread.messages)
        for (const Attachment& attachment : message.attachments)
            hashes.insert_or_assign(attachment.guid, hashOf(attachment, media));
    return hashes;
}

std::optional<std::string> file(const std::string& path) { return AttachmentMedia::shared().sha256(path); }

}  // namespace quirewell::Fingerprint
