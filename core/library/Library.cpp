/*
 * Merges the chats of a message store into one conversation per person or group, and builds the
 * message thread of a conversation. A reload reads handles and chats, groups the chats by key,
 * merges each group and publishes the sorted list; later lookups use the handles and the list it
 * left behind. The person key decides both which chats merge and which addresses count as one
 * participant. A thread is read in batches that a builder turns into messages, after which the
 * context of its replies is filled in, with targets outside the range fetched separately.
 */
#include "core/library/Library.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "core/base/Ascii.h"
#include "core/store/MessageText.h"
#include "core/library/ThreadBuilder.h"
#include "core/text/InterfaceStrings.h"
#include "core/store/AppleTime.h"
#include "core/store/AttributedBody.h"

namespace quirewell {
namespace {

using ChatRow = MessagesDatabase::ChatRow;
using HandleRow = MessagesDatabase::HandleRow;

// The preview of a chat's newest message.
std::string snippet(const std::optional<MessagesDatabase::LastMessageRow>& last, ExportLanguage language) {
    if (!last) return {};
    std::optional<AttributedBody> body;
    if (last->body) body = AttributedBody::fromData(asView(*last->body));
    std::string text = MessageText::text(body, last->text);
    // The placeholder word stands in only when there is no text; a message with both text and
    // attachments shows its text.
    if (text.empty() && last->hasAttachments) return InterfaceStrings::text("Attachment", language.raw());
    return text;
}

// Raw bounds for a range; bounds beyond the representable nanoseconds clamp.
std::optional<int64_t> rawBound(const std::optional<Date>& date) {
    if (!date) return std::nullopt;
    return AppleTime::raw(*date);
}

// Rows read between two polls of a stop, built as one batch.
constexpr size_t rowsPerBatch = 1024;

// The chat with the newest message; the first of equals. `group` is not empty.
const ChatRow* newest(const std::vector<const ChatRow*>& group) {
    const ChatRow* primary = group.front();
    // The strict comparison keeps the earlier chat on a tie: with lastRaw 5, 9, 9 the second chat
    // is chosen.
    for (const ChatRow* chat : group)
        if (chat->lastRaw > primary->lastRaw) primary = chat;
    return primary;
}

// The distinct non-empty service names, sorted, so the result does not depend on the order of the
// chats in the group.
std::vector<std::string> services(const std::vector<const ChatRow*>& group) {
    std::set<std::string> services;
    for (const ChatRow* chat : group)
        if (!chat->service.empty()) services.insert(chat->service);
    return {services.begin(), services.end()};  // std::set orders UTF-8 bytes as scalar values
}

}  // namespace

Library::Library(std::shared_ptr<MessagesDatabase> database, std::shared_ptr<ContactsBook> contacts,
                 ExportLanguage language, size_t workers)
    : database_(std::move(database)),
      contacts_(std::move(contacts)),
      language_(language),
      pool_(std::make_unique<WorkerPool>(workers)) {
    reload();
}

std::vector<std::filesystem::path> Library::storePlaces() const {
    std::vector<std::filesystem::path> places{database_->folder()};
    for (const auto& store : contacts_->storeLocations()) {
        places.push_back(store);
        places.push_back(store.parent_path());
    }
    return places;
}

std::optional<std::string> Library::cardName(const std::string& address) const {
    if (auto card = contacts_->card(address)) return card->name;
    return std::nullopt;
}

// Tries a contact card first, so two addresses on card 7 both give "card:7". Without a card, an
// address with an @ is compared without regard to ASCII case, any other by its digits, and one
// without digits stands for itself.
std::string Library::personKey(const std::string& address) const {
    if (auto card = contacts_->card(address)) return "card:" + std::to_string(card->id);
    if (address.find('@') != std::string::npos) return Ascii::lowercased(address);
    std::string digits = ContactsBook::digits(address);
    if (!digits.empty()) return digits;
    return address;
}

// A group chat is keyed by its own GUID, so two groups with the same members stay apart. Any other
// chat takes the person of its first handle found in the table, which is what merges one person's
// chats; with no such handle it falls back on its identifier. The prefixes keep the three kinds of
// key from colliding.
std::string Library::conversationKey(const ChatRow& chat, const std::unordered_map<int64_t, HandleRow>& handles) const {
    if (chat.isGroup()) return "group:" + chat.guid;
    for (int64_t id : chat.handleIDs)
        if (auto it = handles.find(id); it != handles.end()) return "person:" + personKey(it->second.address);
    return "chat:" + chat.identifier;
}

void Library::reload() {
    auto handles = database_->handles();
    const std::vector<ChatRow> chats = database_->chats();

    // The map has no dependable order, so keyOrder records the keys as first met, and the stable
    // sort below keeps that order among conversations of equal date. The groups hold pointers into
    // chats, which must stay alive and unchanged until merging is done.
    std::vector<std::string> keyOrder;
    std::unordered_map<std::string, std::vector<const ChatRow*>> groups;
    for (const ChatRow& chat : chats) {
        std::string key = conversationKey(chat, handles);
        auto [it, inserted] = groups.try_emplace(key);
        if (inserted) keyOrder.push_back(key);
        it->second.push_back(&chat);
    }

    std::vector<int64_t> chatIDs;
    std::set<int64_t> joinDatesAgree;
    chatIDs.reserve(chats.size());
    for (const ChatRow& chat : chats) {
        chatIDs.push_back(chat.id);
        if (chat.joinDatesAgree) joinDatesAgree.insert(chat.id);
    }
    const auto lastMessages = database_->lastMessages(chatIDs, joinDatesAgree);

    std::vector<Conversation> conversations;
    conversations.reserve(keyOrder.size());
    for (const std::string& key : keyOrder) conversations.push_back(merge(key, groups[key], handles, lastMessages));
    std::stable_sort(conversations.begin(), conversations.end(), [](const Conversation& a, const Conversation& b) {
        // A conversation without a date counts as infinitely old and so sorts last.
        const double da = a.lastDate ? a.lastDate->seconds : -std::numeric_limits<double>::infinity();
        const double db = b.lastDate ? b.lastDate->seconds : -std::numeric_limits<double>::infinity();
        return da > db;
    });

    // The list is wrapped before either member is touched, so a failure up to here leaves handles_
    // and conversations_ from the same earlier reload. Whoever holds the old list keeps it through
    // the shared pointer.
    auto published = std::make_shared<const std::vector<Conversation>>(std::move(conversations));
    handles_ = std::move(handles);
    conversations_ = std::move(published);
}

// Builds one conversation from the chats that share a key; the group must not be empty. The newest
// chat alone decides isGroup, the last date and the snippet, while message counts are summed and
// people and services gathered over the whole group.
Conversation Library::merge(const std::string& key, const std::vector<const ChatRow*>& group,
                            const std::unordered_map<int64_t, HandleRow>& handles,
                            const std::unordered_map<int64_t, MessagesDatabase::LastMessageRow>& lastMessages) const {
    const ChatRow* primary = newest(group);
    Conversation c;
    c.id = key;
    // Sorts a copy, because the choice of group name and the order of participants below follow
    // the group's own order. IDs and GUIDs are appended together, so equal positions in the two
    // lists mean the same chat; narrowed relies on that.
    std::vector<const ChatRow*> byID(group.begin(), group.end());
    std::sort(byID.begin(), byID.end(), [](const ChatRow* a, const ChatRow* b) { return a->id < b->id; });
    for (const ChatRow* chat : byID) {
        c.chatIDs.push_back(chat->id);
        c.chatGUIDs.push_back(chat->guid);
    }
    for (const ChatRow* chat : group) {
        if (chat->displayName && !chat->displayName->empty()) {
            c.groupName = chat->displayName;
            break;
        }
    }

    c.participants = participants(group, handles);
    c.isGroup = primary->isGroup();
    std::optional<int64_t> firstRaw;
    for (const ChatRow* chat : group) {
        c.messageCount += chat->messageCount;
        // A raw date of 0 counts as no date: 0, 500 and 300 give 300, and a group with only zeros
        // leaves firstDate untouched.
        if (chat->firstRaw != 0 && (!firstRaw || chat->firstRaw < *firstRaw)) firstRaw = chat->firstRaw;
    }
    if (firstRaw) c.firstDate = AppleTime::date(*firstRaw);
    c.lastDate = AppleTime::date(primary->lastRaw);
    const auto last = lastMessages.find(primary->id);
    c.lastSnippet = snippet(last == lastMessages.end() ? std::nullopt
                                                       : std::optional<MessagesDatabase::LastMessageRow>(last->second),
                            language_);
    c.services = services(group);
    return c;
}

// Gives one entry per person in order of first appearance: when two addresses share a personKey,
// the one met first is kept. Handles that are not in the table are skipped.
std::vector<Participant> Library::participants(const std::vector<const ChatRow*>& group,
                                               const std::unordered_map<int64_t, HandleRow>& handles) const {
    std::vector<Participant> people;
    std::unordered_set<std::string> seenPeople;
    for (const ChatRow* chat : group) {
        for (int64_t id : chat->handleIDs) {
            const auto it = handles.find(id);
            if (it == handles.end()) continue;
            const std::string& address = it->second.address;
            if (!seenPeople.insert(personKey(address)).second) continue;
            people.push_back(Participant{address, cardName(address)});
        }
    }
    const ChatRow* primary = newest(group);
    // When no handle could be resolved, the newest chat's identifier serves as the only
    // participant, unless it is empty too.
    if (people.empty() && !primary->identifier.empty())
        people.push_back(Participant{primary->identifier, cardName(primary->identifier)});
    return people;
}

Conversation Library::narrowed(const Conversation& conversation, const std::vector<std::string>& chatGUIDs) const {
    const std::unordered_set<std::string> wanted(chatGUIDs.begin(), chatGUIDs.end());
    Conversation copy = conversation;
    copy.chatIDs.clear();
    copy.chatGUIDs.clear();
    // The two lists run in parallel; stopping at the shorter one keeps the index valid for both.
    const size_t pairs = std::min(conversation.chatIDs.size(), conversation.chatGUIDs.size());
    for (size_t i = 0; i < pairs; ++i) {
        if (!wanted.count(conversation.chatGUIDs[i])) continue;
        copy.chatIDs.push_back(conversation.chatIDs[i]);
        copy.chatGUIDs.push_back(conversation.chatGUIDs[i]);
    }
    const std::unordered_set<int64_t> kept(copy.chatIDs.begin(), copy.chatIDs.end());
    // The conversation holds only the merged people and services, so telling which belong to the
    // kept chats takes the chat rows themselves.
    const std::vector<ChatRow> chats = database_->chats();
    std::vector<const ChatRow*> group;
    for (const ChatRow& chat : chats)
        if (kept.count(chat.id)) group.push_back(&chat);
    // If the store has none of the kept chats, the copy keeps the participants and services of the
    // full conversation. The return also upholds the rule that participants gets a group that is
    // not empty.
    if (group.empty()) return copy;
    copy.participants = participants(group, handles_);
    copy.services = services(group);
    return copy;
}

std::optional<Conversation> Library::conversation(const std::vector<std::string>& chatGUIDs) const {
    const std::unordered_set<std::string> wanted(chatGUIDs.begin(), chatGUIDs.end());
    // The list is sorted newest first, so the first match is the newest conversation.
    for (const Conversation& c : *conversations_)
        for (const std::string& guid : c.chatGUIDs)
            if (wanted.count(guid)) return c;
    return std::nullopt;
}

// An unknown handle gives nothing. With a names map, an address missing from it gets no name; the
// contacts book is not asked as a fallback.
std::optional<Participant> Library::participant(int64_t handleID, const std::optional<Names>& names) const {
    const auto it = handles_.find(handleID);
    if (it == handles_.end()) return std::nullopt;
    const std::string& address = it->second.address;
    if (names) {
        const auto named = names->find(address);
        return Participant{address, named == names->end() ? std::nullopt : std::optional<std::string>(named->second)};
    }
    return Participant{address, cardName(address)};
}

MessageThread Library::thread(const Conversation& conversation, const DateRange& range,
                              const std::optional<Names>& names, const Control& control) {
    // The reports of 0 and 1 frame the work: build itself goes no further than 0.9, which leaves
    // the rest for finishing the messages and resolving replies. A stop or failure leaves by
    // exception, so 1 is reported only for a whole thread.
    control.report(0);
    MessageThread thread = database_->db().watched(control, [&] { return build(conversation, range, names, control); });
    control.report(1);
    return thread;
}

MessageThread Library::build(const Conversation& conversation, const DateRange& range,
                             const std::optional<Names>& names, const Control& control) {
    control.throwIfStopped();
    MessageThread thread;
    thread.conversation = conversation;
    thread.range = range;
    // The participants arrive with the names they had when the conversation was made. Only the
    // thread's own copy is renamed, and an address missing from the map loses its name.
    if (names) {
        for (Participant& p : thread.conversation.participants) {
            const auto named = names->find(p.address);
            p.name = named == names->end() ? std::nullopt : std::optional<std::string>(named->second);
        }
    }

    const auto startRaw = rawBound(range.start);
    const auto endRaw = rawBound(range.end);
    // One plan, made from the same chats and bounds, serves both the attachment query and the
    // message reading below.
    const MessagesDatabase::RangePlan plan = database_->plan(conversation.chatIDs, startRaw, endRaw);
    const auto attachments = database_->attachments(conversation.chatIDs, startRaw, endRaw, &plan);

    // A thread has few senders: each is looked up once.
    std::unordered_map<int64_t, Boxed<Participant>> people;
    const ThreadBuilder::ParticipantLookup lookup = [&](int64_t id) {
        auto it = people.find(id);
        // A handle that resolves to nobody is remembered as well, so it is not looked up again.
        if (it == people.end()) it = people.emplace(id, participant(id, names)).first;
        return it->second;
    };
    const ThreadBuilder::PathResolver resolve = [&](const std::optional<std::string>& filename) {
        return database_->resolve(filename);
    };
    const ThreadBuilder::FileTest exists = [&](const std::string& path) { return database_->mayRead(path); };
    // Rows become messages as they are read, so that a long thread never
    // holds its rows and its messages at once.
    ThreadBuilder::Builder builder(attachments, lookup, resolve, exists, pool_.get());
    // The conversation's count bounds the messages of any range, and so does
    // the range's count in all chats.
    int64_t room = std::max<int64_t>(conversation.messageCount, 0);
    // Both counts are upper limits, so the smaller is enough: 5000 messages in the conversation
    // and at most 300 in the range reserve 300. The conversation's count is raised to 0 first,
    // since a negative one would turn into a huge size in the cast.
    if (const auto inRange = plan.messagesAtMost()) room = std::min(room, *inRange);
    builder.reserve(static_cast<size_t>(room));
    // The conversation's count bounds the rows of any range; the reading is
    // most of the work.
    const double expected = static_cast<double>(std::max<int64_t>(conversation.messageCount, 1));
    uint64_t rows = 0;
    database_->forEachMessageBatch(conversation.chatIDs, startRaw, endRaw, rowsPerBatch,
                                   [&](MessagesDatabase::StoredRows&& batch) {
                                       rows += batch.size();
                                       control.throwIfStopped();
                                       // With 2000 messages expected, a first batch of 1024 rows
                                       // reports 0.9 * 0.512 = 0.4608. Rows beyond the expected
                                       // number cannot push the value past 0.9.
                                       control.report(0.9 * std::min(1.0, static_cast<double>(rows) / expected));
                                       builder.add(std::move(batch));
                                   },
                                   &plan);
    control.throwIfStopped();
    thread.messages = builder.finish();

    const bool anyReply = std::any_of(thread.messages.begin(), thread.messages.end(),
                                      [](const Message& m) { return m.replyToGUID.has_value(); });
    if (!anyReply) return thread;
    // The keys and pointers refer into thread.messages, which must not grow or be reordered while
    // this map is in use. Of several messages with one GUID, the first stands.
    std::unordered_map<std::string_view, const Message*> byGUID;
    byGUID.reserve(thread.messages.size());
    for (const Message& m : thread.messages) byGUID.try_emplace(m.guid, &m);

    std::vector<std::string> missing;
    std::unordered_set<std::string> missingSeen;
    // A target absent from the thread is requested once, however many replies name it.
    for (const Message& m : thread.messages)
        if (m.replyToGUID && !byGUID.count(*m.replyToGUID) && missingSeen.insert(*m.replyToGUID).second)
            missing.push_back(*m.replyToGUID);

    std::vector<Message> outside;  // reply targets beyond the range; not part of the thread
    if (!missing.empty()) {
        outside = ThreadBuilder::build(database_->messages(missing), {}, lookup, resolve, exists);
        // Pointers are taken only now that outside is complete, since growing the vector would
        // invalidate them.
        for (const Message& m : outside) byGUID[m.guid] = &m;
    }

    // The contexts are keyed by the target's GUID, so several replies to one message share one
    // entry. A reply whose target was found neither in the thread nor in the store gets none, and
    // readers of the replies must expect that.
    for (const Message& m : thread.messages) {
        if (!m.replyToGUID) continue;
        const auto target = byGUID.find(*m.replyToGUID);
        if (target == byGUID.end()) continue;
        const Message& t = *target->second;
        MessageThread::ReplyContext context;
        context.isFromMe = t.isFromMe;
        // A sender without a name is shown by the formatted address; a target without a sender
        // leaves senderName untouched.
        if (t.sender) context.senderName = t.sender->name ? *t.sender->name : Participant::format(t.sender->address);
        context.original = t.text;
        context.hasAttachments = !t.attachments.empty();
        context.date = t.date;
        thread.replies[*m.replyToGUID] = std::move(context);
    }
    return thread;
}

}  // namespace quirewell
