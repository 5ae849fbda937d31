/*
 * Turns short line descriptions into a message thread, with fixed conversation ids and with guids
 * derived from the line ids.
 */
#include "Quirewell/tests/support/ThreadMaker.h"

namespace quirewell::test {

MessageThread makeThread(const std::vector<Line>& lines, bool group) {
    MessageThread thread;
    thread.conversation.id = group ? "group:test" : "person:test";
    thread.conversation.isGroup = group;
    for (const Line& line : lines) {
        Message m;
        m.id = line.id;
        m.guid = "guid-" + std::to_string(line.id);
        m.date = Date{line.seconds};
        m.isFromMe = line.from == "me";
        // A line from "me" gets no sender because isFromMe marks it, while an empty one is neither
        // mine nor anyone's.
        if (!m.isFromMe && !line.from.empty()) m.sender = Participant{line.from, std::nullopt};
        m.text = line.text;
        if (line.event) m.conversationEvent = ConversationEvent{};
        thread.messages.push_back(std::move(m));
    }
    return thread;
}

std::shared_ptr<const MessageThread> sharedThread(const std::vector<Line>& lines, bool group) {
    return std::make_shared<const MessageThread>(makeThread(lines, group));
}

}  // namespace quirewell::test
