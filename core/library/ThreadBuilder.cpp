/*
 * Turns stored message rows into a list of messages with their reactions attached. Rows come in
 * one at a time or in batches, and each becomes either a message or a set-aside reaction row,
 * since a reaction can only be attached once its target is known. With a worker pool, batches are
 * built as jobs and collected oldest first; without one, everything happens on the calling thread.
 * `finish` must come last: it collects the outstanding jobs, sorts if order keys were given,
 * matches reactions to messages by GUID and hands over the result. Two lookups at the end turn
 * effect and balloon identifiers into display names.
 */
#include "core/library/ThreadBuilder.h"

#include <algorithm>
#include <filesystem>
#include <unordered_map>

#include "core/library/ReactionTally.h"
#include "core/store/MessageText.h"
#include "core/store/AppleTime.h"
#include "core/store/AttributedBody.h"
#include "core/store/SummaryInfo.h"

namespace quirewell::ThreadBuilder {
namespace {

using MessageRow = MessagesDatabase::MessageRow;
using AttachmentRow = MessagesDatabase::AttachmentRow;

// For fields that must hold a date: a raw value that yields none becomes the distant past.
Date dateOrDistantPast(int64_t raw) { return AppleTime::date(raw).value_or(Date::distantPast()); }

std::optional<Date> optionalDate(int64_t raw) { return AppleTime::date(raw); }

// A reaction row's code: what it does and to which kind.
struct ReactionCode {
    ReactionKind kind;
    bool adds;
};

// Adding and removing codes lie 1000 apart for the same kind: 2003 adds raw kind 3 and 3003
// removes it. The result of `fromRaw` is dereferenced unchecked, so it must know each of 0 to 7;
// widen the ranges only together with the kinds.
std::optional<ReactionCode> reactionCode(int64_t code) {
    if (code == 1000) return ReactionCode{ReactionKind::sticker, true};
    if (code >= 2000 && code <= 2007) return ReactionCode{*ReactionKinds::fromRaw(code - 2000), true};
    if (code >= 3000 && code <= 3007) return ReactionCode{*ReactionKinds::fromRaw(code - 3000), false};
    return std::nullopt;
}

// Both halves matter later: `Builder::build` dereferences the GUID and `finish` the code without
// checking again. A row with a reaction code but no GUID is treated as an ordinary message.
bool isReactionRow(const MessageRow& row) {
    return reactionCode(row.associatedType).has_value() && row.associatedGUID.has_value();
}

// The GUID a reaction points at: "p:0/X" and "bp:X" both name X.
std::string_view reactionTarget(std::string_view associated) {
    // The result is a view into the argument, so it lives only as long as that string. For "p:0/X"
    // the last slash is at 3 and the view starts at 4.
    const auto slash = associated.rfind('/');
    if (slash != std::string_view::npos) return associated.substr(slash + 1);
    if (associated.starts_with("bp:")) return associated.substr(3);
    return associated;
}

std::string nameOrFormatted(const Participant& participant) {
    return participant.name ? *participant.name : Participant::format(participant.address);
}

// Only item types 1 to 3 are events. Within types 1 and 3, an unlisted action falls back to Added
// and Left; a missing or empty title under type 2 means the name was taken away.
std::optional<ConversationEvent::Kind> eventKind(const MessageRow& row) {
    switch (row.itemType) {
        case 1:
            if (row.groupActionType == 1) return ConversationEvent::Removed{};
            return ConversationEvent::Added{};
        case 2:
            if (row.groupTitle && !row.groupTitle->empty()) return ConversationEvent::Named{*row.groupTitle};
            return ConversationEvent::Unnamed{};
        case 3:
            if (row.groupActionType == 1) return ConversationEvent::PhotoChanged{};
            if (row.groupActionType == 2) return ConversationEvent::PhotoRemoved{};
            return ConversationEvent::Left{};
        default:
            return std::nullopt;
    }
}

std::vector<Attachment> buildAttachments(const MessageRow& row,
                                         const std::unordered_map<int64_t, std::vector<AttachmentRow>>& attachments,
                                         const std::optional<AttributedBody>& body, const PathResolver& resolve,
                                         const FileTest& fileExists) {
    // Pointers into the caller's map, so that sorting moves no rows; the map must not change
    // meanwhile.
    std::vector<const AttachmentRow*> kept;
    if (auto it = attachments.find(row.id); it != attachments.end())
        for (const AttachmentRow& a : it->second)
            if (!a.hidden) kept.push_back(&a);

    if (body && kept.size() > 1) {
        const std::vector<std::string> order = body->attachmentGUIDs();
        if (!order.empty()) {
            const auto position = [&](const AttachmentRow* a) {
                const auto found = std::find(order.begin(), order.end(), a->guid);
                return static_cast<size_t>(found - order.begin());  // unlisted: after every listed one
            };
            // Stable, so attachments the body does not list keep their row order at the end. With
            // the body listing B, A and the rows A, X, B, the positions are 1, 2, 0 and the result
            // is B, A, X.
            std::stable_sort(kept.begin(), kept.end(),
                             [&](const AttachmentRow* x, const AttachmentRow* y) { return position(x) < position(y); });
        }
    }

    std::vector<Attachment> out;
    out.reserve(kept.size());
    for (const AttachmentRow* a : kept) {
        std::optional<std::string> path = resolve(a->filename);
        std::string name;
        if (a->transferName) {
            name = *a->transferName;
        } else if (path && !std::filesystem::path(*path).filename().empty()) {
            name = std::filesystem::path(*path).filename().string();
        } else {
            name = "Attachment";
        }
        // An attachment whose path does not resolve, or whose file is not there, is still listed,
        // only marked as unavailable.
        const bool available = path && fileExists(*path);
        out.push_back(Attachment::make(a->guid, path, name, a->mimeType, a->uti, a->totalBytes, a->isSticker, available));
    }
    return out;
}

// Pass 1 for one message row, whose strings it takes, into `m` (a new
// message); false when the row is dropped.
bool buildMessage(Message& m, MessageRow& row,
                                    const std::unordered_map<int64_t, std::vector<AttachmentRow>>& attachments,
                                    const ParticipantLookup& participant, const PathResolver& resolve,
                                    const FileTest& fileExists) {
    // Parsed once and used three times below: for the text, the links and the attachment order. It
    // stays empty when the row has no body.
    std::optional<AttributedBody> body;
    if (row.body) body = AttributedBody::fromData(asView(*row.body));

    m.id = row.id;
    // Strings are moved out of the row from here on, so later steps must read a moved field from
    // `m`, not from `row`.
    m.guid = std::move(row.guid);
    m.rawDate = row.date;
    m.date = dateOrDistantPast(row.date);
    m.dateRead = optionalDate(row.dateRead);
    m.dateDelivered = optionalDate(row.dateDelivered);
    m.isFromMe = row.isFromMe;
    if (!row.isFromMe) m.sender = participant(row.handleID);
    m.service = std::move(row.service);
    if (row.subject && !row.subject->empty()) m.subject = std::move(row.subject);
    m.text = MessageText::text(body, row.text);
    if (body)
        for (const auto& run : body->runs)
            if (run.link) m.links.push_back(*run.link);
    m.attachments = buildAttachments(row, attachments, body, resolve, fileExists);
    m.isAudioMessage = row.isAudio;
    m.chatID = row.chatID;

    if (auto kind = eventKind(row)) {
        // The actor stays empty for one's own actions and when the sender is unknown.
        ConversationEvent event{*kind, row.isFromMe, std::nullopt, std::nullopt};
        if (!row.isFromMe && m.sender) event.actor = nameOrFormatted(*m.sender);
        if (auto other = participant(row.otherHandle)) event.other = nameOrFormatted(*other);
        m.conversationEvent = std::move(event);
    }

    // Type 0 is known but is no event. A row of an unlisted type is kept only if it has text or
    // attachments to show.
    const bool knownItemType = row.itemType >= 0 && row.itemType <= 3;
    if (!knownItemType && m.text.empty() && m.attachments.empty()) return false;

    std::optional<SummaryInfo> summary;
    if (row.summaryInfo) summary = SummaryInfo::fromData(asView(*row.summaryInfo));
    if (row.dateEdited != 0) {
        m.editedAt = AppleTime::date(row.dateEdited);
        // Versions equal to the current text are left out, so the history holds only wordings that
        // differ from what is shown.
        if (summary)
            for (const EditVersion& version : summary->versions)
                if (!canonicallyEqual(version.text, m.text)) m.editHistory.push_back(version);
    }
    // Without a retraction date, a message counts as unsent only if parts were retracted and
    // nothing remains of it. Its time is then the edit date, or failing that the message's own
    // date, so `editedAt` must be set before this.
    if (row.dateRetracted != 0) {
        m.unsentAt = AppleTime::date(row.dateRetracted);
    } else if (summary && !summary->retractedParts.empty() && m.text.empty() && m.attachments.empty()) {
        m.unsentAt = m.editedAt ? *m.editedAt : m.date;
    }

    m.effect = effect(row.effectStyle);
    m.appKind = appKind(row.balloonBundleID);
    if (row.threadOriginatorGUID && !row.threadOriginatorGUID->empty())
        m.replyToGUID = std::move(row.threadOriginatorGUID);

    // An unsent message is kept though it has no content, and so is one with only a subject or an
    // app kind. Events are kept whatever they contain.
    const bool showsNothing = m.text.empty() && m.attachments.empty() && !m.unsentAt && !m.appKind && !m.subject;
    return m.isEvent() || !showsNothing;
}

template <class Row>
void applyReaction(ReactionTally& tally, const Row& row, const ReactionCode& code,
                   const std::optional<Participant>& sender) {
    // A removal needs only who and which kind; it carries no emoji or date to the tally.
    if (!code.adds) {
        tally.remove(row.isFromMe, sender, code.kind);
        return;
    }
    Reaction reaction;
    reaction.kind = code.kind;
    // The row's own emoji counts only for the emoji kind; every other case shows the symbol of the
    // kind.
    const bool ownEmoji = code.kind == ReactionKind::emoji && row.associatedEmoji && !row.associatedEmoji->empty();
    reaction.emoji = ownEmoji ? *row.associatedEmoji : std::string(ReactionKinds::symbol(code.kind));
    reaction.isFromMe = row.isFromMe;
    reaction.sender = sender;
    reaction.date = dateOrDistantPast(row.date);
    tally.add(std::move(reaction));
}

}  // namespace

// The one-call form, without a pool. Each row is copied because `add` consumes its argument, and
// the messages come out in the order of `rows`, as no order keys are given.
std::vector<Message> build(const std::vector<MessageRow>& rows, const AttachmentRows& attachments,
                           const ParticipantLookup& participant, const PathResolver& resolve,
                           const FileTest& fileExists) {
    Builder builder(attachments, participant, resolve, fileExists);
    builder.reserve(rows.size());
    for (const MessageRow& row : rows) builder.add(MessageRow(row));
    return builder.finish();
}

// One job's input, output and completion. It lives on the heap because the job holds a bare
// pointer to it while the owning pointer moves through the queue.
struct Builder::Batch {
    MessagesDatabase::StoredRows rows;
    Built built;
    std::future<void> done;
};

// A pool without workers is treated as no pool, so the rest of the code can take a non-null
// `pool_` to have at least one worker.
Builder::Builder(const AttachmentRows& attachments, const ParticipantLookup& participant, const PathResolver& resolve,
                 const FileTest& fileExists, WorkerPool* pool)
    : attachments_(attachments),
      participant_(participant),
      resolve_(resolve),
      fileExists_(fileExists),
      pool_(pool && pool->workers() > 0 ? pool : nullptr) {}

// Running jobs use this builder and their batch, so neither may go before they end. `wait` is used
// rather than `get`, which would rethrow a job's exception from the destructor.
Builder::~Builder() {
    for (const auto& batch : onPool_)
        if (batch->done.valid()) batch->done.wait();
}

// Jobs take turns here, so the caller's participant lookup is not entered by two jobs at once.
Boxed<Participant> Builder::sharedParticipant(int64_t handleID) {
    std::lock_guard lock(participantMutex_);
    return participant_(handleID);
}

// Sorts one row into `into`, consuming its strings. Messages and `messageOrders`, and likewise
// reaction rows and `reactionOrders`, must stay the same length and in step, because `finish`
// sorts each pair together. The message is built in place at the end of the vector and taken off
// again when dropped, and its order is recorded only if it stays.
void Builder::build(MessageRow& row, const MessagesDatabase::RowOrder& order, Built& into,
                    const AttachmentRows& attachments, const ParticipantLookup& participant,
                    const PathResolver& resolve, const FileTest& fileExists) {
    if (isReactionRow(row)) {
        into.reactionOrders.push_back(order);
        into.reactionRows.push_back(ReactionRow{row.id, std::move(*row.associatedGUID), std::move(row.associatedEmoji),
                                                row.associatedType, row.handleID, row.date, row.isFromMe});
    } else if (buildMessage(into.messages.emplace_back(), row, attachments, participant, resolve, fileExists)) {
        into.messageOrders.push_back(order);
    } else {
        into.messages.pop_back();
    }
}

void Builder::add(MessageRow&& row, const MessagesDatabase::RowOrder& order) {
    ordered_ = true;
    ++added_;
    build(row, order, built_, attachments_, participant_, resolve_, fileExists_);
}

// The number of rows added so far serves as the key, so the third row gets {2, 0, 0}. The flag is
// put back because the other overload sets it: rows added only this way are already in order and
// need no sorting, while the keys still count if ordered rows are added too.
void Builder::add(MessageRow&& row) {
    const MessagesDatabase::RowOrder next{added_, 0, 0};
    const bool ordered = ordered_;
    add(std::move(row), next);
    ordered_ = ordered;
}

void Builder::add(MessagesDatabase::StoredRows&& rows) {
    ordered_ = true;
    added_ += static_cast<int64_t>(rows.size());
    if (!pool_) {
        for (size_t i = 0; i < rows.size(); ++i) {
            MessageRow row = rows.row(i);
            build(row, rows.order(i), built_, attachments_, participant_, resolve_, fileExists_);
        }
        return;
    }
    auto batch = std::make_unique<Batch>();
    batch->rows = std::move(rows);
    Batch* job = batch.get();
    // `resolve_` and `fileExists_` are called from several jobs at once with no lock, so both must
    // allow that. Each job writes only to its own batch.
    job->done = pool_->submit([this, job] {
        // A thread has few senders: each batch asks the shared lookup once per sender.
        std::unordered_map<int64_t, Boxed<Participant>> people;
        const ParticipantLookup lookup = [&](int64_t id) {
            auto it = people.find(id);
            if (it == people.end()) it = people.emplace(id, sharedParticipant(id)).first;
            return it->second;
        };
        job->built.messages.reserve(job->rows.size());
        for (size_t i = 0; i < job->rows.size(); ++i) {
            MessageRow row = job->rows.row(i);
            build(row, job->rows.order(i), job->built, attachments_, lookup, resolve_, fileExists_);
        }
        // Frees the stored rows as soon as they are built, rather than when the batch is
        // collected.
        job->rows = {};
    });
    // With 4 workers up to 9 batches stay queued; a tenth makes the calling thread wait for the
    // oldest.
    onPool_.push_back(std::move(batch));
    // Batches wait on the pool only so far ahead of the reading: memory stays
    // bounded by a few batches, not the thread.
    while (onPool_.size() > 2 * pool_->workers() + 1) takeOldest();
}

void Builder::takeOldest() {
    const std::unique_ptr<Batch> batch = std::move(onPool_.front());
    onPool_.pop_front();
    // Waits for the job and rethrows here whatever it threw.
    batch->done.get();
    const auto append = [](auto& to, auto& from) {
        to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
    };
    // Past what was reserved, batches wait whole, so that the messages are
    // moved once, into a vector of the right size, rather than at each growth.
    std::vector<Message>& messages = batch->built.messages;
    // Once one batch waits, all later ones must wait too, even if they would fit; otherwise they
    // would overtake it and the messages would no longer line up with their orders.
    if (waiting_.empty() && built_.messages.capacity() - built_.messages.size() >= messages.size())
        append(built_.messages, messages);
    else
        waiting_.push_back(std::move(messages));
    append(built_.messageOrders, batch->built.messageOrders);
    append(built_.reactionRows, batch->built.reactionRows);
    append(built_.reactionOrders, batch->built.reactionOrders);
}

// The map must already hold every wanted GUID. The jobs only look keys up and write to their own
// slot of `found`; values are changed after all of them have ended, on the calling thread.
void Builder::placeTargets(std::unordered_map<std::string_view, size_t>& positionOfGUID) const {
    // On a pool, parts of the messages are looked through at once, and their
    // finds applied in the parts' order, so the last message still wins.
    const std::vector<Message>& messages = built_.messages;
    const size_t parts = pool_ ? pool_->workers() : 1;
    std::vector<std::vector<std::pair<std::unordered_map<std::string_view, size_t>::iterator, size_t>>> found(parts);
    const auto look = [&](size_t part) {
        // Neighbouring parts share a bound, so nothing is skipped or seen twice: 10 messages in 4
        // parts give 0-2, 2-5, 5-7 and 7-10, each without its upper end.
        const size_t from = messages.size() * part / parts, to = messages.size() * (part + 1) / parts;
        for (size_t i = from; i < to; ++i)
            if (auto it = positionOfGUID.find(messages[i].guid); it != positionOfGUID.end())
                found[part].emplace_back(it, i);
    };
    if (parts == 1) {
        look(0);
    } else {
        std::vector<std::future<void>> done;
        for (size_t part = 0; part < parts; ++part) done.push_back(pool_->submit([&look, part] { look(part); }));
        // All parts are waited for before the first `get`, since a rethrown exception would
        // destroy `found` and `look` while other parts still use them.
        for (auto& part : done) part.wait();
        for (auto& part : done) part.get();
    }
    for (const auto& part : found)
        for (const auto& [target, position] : part) target->second = position;
}

std::vector<Message> Builder::finish() {
    while (!onPool_.empty()) takeOldest();
    if (!waiting_.empty()) {
        size_t count = built_.messages.size();
        for (const auto& messages : waiting_) count += messages.size();
        built_.messages.reserve(count);
        for (auto& messages : waiting_) {
            built_.messages.insert(built_.messages.end(), std::make_move_iterator(messages.begin()),
                                   std::make_move_iterator(messages.end()));
            messages = {};
        }
        waiting_ = {};
    }
    // Sorting has to come before the reactions are matched: tallies are keyed by position in the
    // vector, and additions and removals must reach a tally in their final order.
    if (ordered_) {
        MessagesDatabase::arrange(built_.messages, built_.messageOrders, [](const Message& m) { return m.id; });
        MessagesDatabase::arrange(built_.reactionRows, built_.reactionOrders,
                                  [](const ReactionRow& row) { return row.id; });
    }
    built_.messageOrders = {};
    built_.reactionOrders = {};
    if (!built_.reactionRows.empty()) {
        // Only the reactions' targets are looked for: the last message with a
        // target's GUID takes its reactions.
        std::unordered_map<std::string_view, size_t> positionOfGUID;
        // The keys are views into the reaction rows' own strings, so those rows must stay
        // untouched until the matching is done. SIZE_MAX stands for a target not found among the
        // messages.
        for (const ReactionRow& row : built_.reactionRows)
            if (!row.associatedGUID.empty()) positionOfGUID.try_emplace(reactionTarget(row.associatedGUID), SIZE_MAX);
        placeTargets(positionOfGUID);
        std::unordered_map<size_t, ReactionTally> tallies;
        for (const ReactionRow& row : built_.reactionRows) {
            const auto code = reactionCode(row.associatedType);
            // An empty GUID was given no key above, so this check must precede the lookup, whose
            // result is used without comparing it to `end()`.
            if (row.associatedGUID.empty()) continue;
            const auto found = positionOfGUID.find(reactionTarget(row.associatedGUID));
            if (found->second == SIZE_MAX) continue;
            // No job is running any more, so the lookup is called without the lock.
            const std::optional<Participant> sender =
                row.isFromMe ? std::nullopt : participant_(row.handleID).optional();
            applyReaction(tallies[found->second], row, *code, sender);
        }
        for (auto& [position, tally] : tallies) built_.messages[position].reactions = tally.take();
        built_.reactionRows = {};
    }
    // The explicit move is needed because a member, unlike a local, would be copied on return. The
    // builder gives its messages away here.
    return std::move(built_.messages);
}

std::optional<std::string> effect(const std::optional<std::string>& styleID) {
    if (!styleID || styleID->empty()) return std::nullopt;
    static const std::map<std::string, std::string> names = {
        {"impact", "Slam"},
        {"loud", "Loud"},
        {"gentle", "Gentle"},
        {"invisibleink", "Invisible Ink"},
        {"CKConfettiEffect", "Confetti"},
        {"CKEchoEffect", "Echo"},
        {"CKFireworksEffect", "Fireworks"},
        {"CKHappyBirthdayEffect", "Balloons"},
        {"CKHeartEffect", "Love"},
        {"CKLasersEffect", "Lasers"},
        {"CKShootingStarEffect", "Shooting Star"},
        {"CKSparklesEffect", "Celebration"},
        {"CKSpotlightEffect", "Spotlight"},
    };
    // The key is the last non-empty dot-separated piece.
    std::string key;
    size_t start = 0;
    const std::string& id = *styleID;
    // "a.b.loud" ends with the key "loud", and so does "a.b.loud.", whose empty last piece is
    // passed over. The bound includes `size()` because a trailing dot puts `start` there, where
    // `substr` still validly gives an empty string.
    while (start <= id.size()) {
        const size_t dot = id.find('.', start);
        const std::string piece = id.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        if (!piece.empty()) key = piece;
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    // Reached only by an identifier made of nothing but dots.
    if (key.empty()) key = id;
    const auto it = names.find(key);
    // An unlisted effect is shown under its bare key rather than hidden.
    return it != names.end() ? it->second : key;
}

std::optional<std::string> appKind(const std::optional<std::string>& bundleID) {
    if (!bundleID || bundleID->empty()) return std::nullopt;
    const std::string& id = *bundleID;
    // The search is case-sensitive, which is why some names below are tried in two spellings.
    const auto has = [&](const char* text) { return id.find(text) != std::string::npos; };
    // Tested first, so a link balloon never falls through to the generic name at the end. With no
    // app kind, `buildMessage` keeps such a row only if it has something else to show.
    if (has("URLBalloonProvider")) return std::nullopt;
    if (has("Handwriting")) return "Handwritten message";
    if (has("DigitalTouch")) return "Digital Touch";
    if (has("PeerPayment") || has("PassbookUIService")) return "Apple Cash";
    if (has("findmy") || has("FindMy")) return "Find My";
    if (has("gamepigeon") || has("GamePigeon")) return "Game";
    if (has("Polls") || has("poll")) return "Poll";
    return "iMessage app";
}

}  // namespace quirewell::ThreadBuilder
