// quirewell-dev thread DIR ID [--from ISO] [--to ISO]: one line per message.

#include <iostream>
#include <nlohmann/json.hpp>

#include "core/text/ExportText.h"
#include "tools/DataFolder.h"
#include "tools/DevCommand.h"

namespace quirewell::dev {
namespace {

using Json = nlohmann::ordered_json;

// The sender is left out when none is known. Keys keep the order in which they are added, so the
// sender comes before the date.
Json reactionJson(const Reaction& r) {
    Json out{{"emoji", r.emoji}, {"fromMe", r.isFromMe}};
    if (r.sender) out["sender"] = r.sender->address;
    out["date"] = unixMilliseconds(r.date);
    return out;
}

// Unlike the other two builders, this one writes every key for every attachment.
Json attachmentJson(const Attachment& a) {
    return Json{{"guid", a.guid},
                {"name", a.name},
                {"kind", std::string(rawValue(a.kind))},
                {"bytes", a.byteCount},
                {"available", a.isAvailable}};
}

// The GUID, date, fromMe, service and text are in every line. Other keys appear only when there is
// something to report, so a missing key means no value and a reader never meets null for it. The
// thread is passed along because the context of replies is kept there and not in the message.
Json messageJson(const Message& m, const MessageThread& thread) {
    Json line{{"guid", m.guid}, {"date", unixMilliseconds(m.date)}, {"fromMe", m.isFromMe}};
    if (m.sender) {
        line["sender"] = m.sender->address;
        // A name is looked at only within a known sender, so senderName never appears without
        // sender.
        if (m.sender->name) line["senderName"] = *m.sender->name;
    }
    line["service"] = m.service;
    line["text"] = m.text;
    if (m.subject) line["subject"] = *m.subject;
    if (!m.reactions.empty()) {
        Json reactions = Json::array();
        for (const Reaction& r : m.reactions) reactions.push_back(reactionJson(r));
        line["reactions"] = reactions;
    }
    if (m.editedAt) line["editedAt"] = unixMilliseconds(*m.editedAt);
    if (!m.editHistory.empty()) {
        Json history = Json::array();
        for (const EditVersion& v : m.editHistory) {
            Json version{{"text", v.text}};
            // Converted to Unix milliseconds like the other dates in the line, whereas the summary
            // command prints the stored seconds.
            if (v.date) version["date"] = unixMilliseconds(*v.date);
            history.push_back(version);
        }
        line["editHistory"] = history;
    }
    if (m.unsentAt) line["unsentAt"] = unixMilliseconds(*m.unsentAt);
    if (m.replyToGUID) {
        // Written even when the lookup below finds nothing. A reply to a message the thread has no
        // entry for therefore has replyTo but no replyContext.
        line["replyTo"] = *m.replyToGUID;
        if (auto context = thread.replies.find(*m.replyToGUID); context != thread.replies.end())
            line["replyContext"] = Json{{"sender", context->second.sender(ExportText::english())},
                                        {"text", context->second.text(ExportText::english())}};
    }
    if (m.effect) line["effect"] = *m.effect;
    if (m.appKind) line["appKind"] = *m.appKind;
    // Events and reply contexts are worded in English whatever the user's locale, which keeps the
    // output comparable between machines.
    if (m.conversationEvent) line["event"] = m.conversationEvent->text(ExportText::english());
    // Present only when true, so its absence means false; fromMe, by contrast, is written either
    // way.
    if (m.isAudioMessage) line["audio"] = true;
    if (!m.attachments.empty()) {
        Json attachments = Json::array();
        for (const Attachment& a : m.attachments) attachments.push_back(attachmentJson(a));
        line["attachments"] = attachments;
    }
    return line;
}

// The date range is checked before the library is opened, so a bad date costs no reading. A known
// conversation with no messages in the range prints nothing and returns 0; only an unknown ID
// gives status 1.
int threadCommand(const std::vector<std::string>& raw) {
    Arguments args(raw);
    if (args.positional().size() != 2 || !args.errors().empty())
        return usageError("usage: thread DIR ID [--from ISO] [--to ISO]");
    std::string problem;
    const auto range = rangeOptions(args, problem);
    if (!range) return usageError(problem);
    const auto library = openLibrary(args.positional()[0]);
    const std::string& id = args.positional()[1];
    if (const Conversation* found = findConversation(*library, id)) {
        const Conversation& c = *found;
        const MessageThread thread = library->thread(c, *range);
        for (const Message& m : thread.messages)
            std::cout << messageJson(m, thread).dump(-1, ' ', false, Json::error_handler_t::replace) << "\n";
        return 0;
    }
    std::cerr << "quirewell-dev thread: no conversation " << id << "\n";
    return 1;
}

// threadCommand is visible only within its namespace here, so this entry is its one way into the
// program; the name given is what the user types.
const DevCommandRegistration registration{
    {"thread", "thread DIR ID [--from ISO] [--to ISO]   the messages of a conversation", threadCommand}};

}  // namespace
}  // namespace quirewell::dev
