// AppModel: the search across all messages, the name matches and opening a hit.

#include <unordered_map>
#include <unordered_set>

#include "Quirewell/model/AppModel.h"
#include "Quirewell/model/Jobs.h"
#include "core/base/Utf8.h"
#include "core/intl/Locale.h"
#include "core/intl/Unicode.h"
#include "core/text/ExportText.h"

namespace quirewell {

namespace {

// The numeric characters of a text, in order.
std::string numericCharacters(std::string_view text) {
    // Each numeric character is copied as the bytes it came in, so a numeral outside ASCII stays
    // as typed. "+1 (555) 01" gives "155501".
    std::string digits;
    size_t index = 0;
    while (index < text.size()) {
        const size_t start = index;
        const char32_t c = Utf8::decodeOne(text, index);
        if (Unicode::isNumeric(c)) digits.append(text.substr(start, index - start));
    }
    return digits;
}

// Joins with spaces all that a conversation can be found by: its title, then each participant's
// address and name. A participant without a name adds the formatted address, so the number matches
// in that spelling as well as in its raw one.
std::string nameText(const Conversation& conversation, const ExportText& words) {
    std::string text = conversation.title(words);
    for (const Participant& participant : conversation.participants) {
        text += ' ';
        text += participant.address;
        text += ' ';
        text += participant.name ? *participant.name : Participant::format(participant.address);
    }
    return text;
}

}  // namespace

// Unchanged text returns at once, so setting the same text again neither signals nor searches.
// Passing true tells runSearch that the hits on show belong to another text.
void AppModel::setSearch(const std::string& search) {
    if (search_ == search) return;
    search_ = search;
    notify(&AppModel::searchChanged);
    runSearch(true);
}

void AppModel::setMessageHits(std::vector<LibrarySearch::Hit> hits) {
    messageHits_ = std::move(hits);
    notify(&AppModel::messageHitsChanged);
}

void AppModel::setIndexingMessages(bool indexing) {
    if (indexingMessages_ == indexing) return;
    indexingMessages_ = indexing;
    notify(&AppModel::indexingMessagesChanged);
}

void AppModel::indexMessages() {
    // A new build overtakes the one under way twice over: the old stop flag is set so that the
    // build can end early, and the raised token makes indexBuilt refuse its result should it
    // arrive anyway.
    const uint64_t token = ++indexToken_;
    const std::shared_ptr<StopFlag> stop = overtake(indexStop_);
    setIndexingMessages(true);
    // The job works on what it captured and reaches the model only through the function it posts
    // back.
    searchQueue_->send([access = services_.store, url = library_->database().url(), conversations = conversations_,
                        link = link_, token, stop] {
        std::shared_ptr<LibrarySearch> search;
        try {
            search = access->index(url, *conversations, Jobs::control(*stop));
        } catch (const std::exception&) {
            // No index (or a stopped build, whose token is stale): searches wait for the next build.
        }
        // Posted after a failure too, with a null index, since indexBuilt is what ends the
        // indexing state.
        link->post([search, token](AppModel& model) mutable { model.indexBuilt(std::move(search), token); });
    });
}

void AppModel::indexBuilt(std::shared_ptr<LibrarySearch> search, uint64_t token) {
    // A stale build leaves the indexing state alone, because the newer build still runs and will
    // clear it.
    if (token != indexToken_) {
        releaseOn(*searchQueue_, std::move(search));
        return;
    }
    // The new index goes in before runSearch(false), which repeats the present search against it.
    // After a failed build the index is null, and that call keeps the old hits as long as there is
    // a term.
    releaseOn(*searchQueue_, std::exchange(librarySearch_, std::move(search)));
    setIndexingMessages(false);
    runSearch(false);
}

void AppModel::runSearch(bool textChanged) {
    // Taken before the checks below, so clearing the text also outdates a search still queued or
    // running.
    const uint64_t generation = latestSearch_->next();
    SearchQuery query(search_);
    if (!query.isEmpty() && librarySearch_) {
        searchQueue_->send([generation, index = librarySearch_, query = std::move(query), counter = latestSearch_,
                            link = link_] {
            // Spares the work for a text already replaced: of three searches queued while typing,
            // the first two return here once the third has taken its number.
            if (counter->value() != generation) return;
            std::vector<LibrarySearch::Hit> hits = index->search(query);
            // Checked again on arrival, as the text may have changed while the index was searched
            // or the hits were on their way.
            link->post([generation, counter, hits = std::move(hits)](AppModel& model) mutable {
                if (counter->value() == generation) model.setMessageHits(std::move(hits));
            });
        });
        return;
    }
    // Without a term there are no hits; without an index the old hits would
    // not match a changed text, so there are none until the index is built.
    if ((query.isEmpty() || textChanged) && !messageHits_.empty()) setMessageHits({});
}

std::vector<Conversation> AppModel::nameMatches() const {
    const SearchQuery query(search_);
    if (query.isEmpty()) return *conversations_;
    const std::string typedDigits = numericCharacters(search_);
    // Counted in characters, not bytes. Below three digits the rule is off, since one or two would
    // turn up in a great many numbers.
    const bool digitRule = Utf8::codePoints(typedDigits).size() >= 3;
    std::vector<Conversation> matches;
    for (const Conversation& conversation : *conversations_) {
        bool match = query.matches(nameText(conversation, words_));
        // Compares digits alone, so punctuation does not matter: "555-01" becomes "55501" and is
        // found in "+1 (555) 0123", read as "15550123".
        if (!match && digitRule)
            for (const Participant& participant : conversation.participants)
                if (numericCharacters(participant.address).find(typedDigits) != std::string::npos) {
                    match = true;
                    break;
                }
        if (match) matches.push_back(conversation);
    }
    return matches;
}

// Pairs each hit with its conversation, in the order of the hits. Conversations that already match
// by name are left out, as are hits whose conversation is no longer in the list.
std::vector<AppModel::MessageMatch> AppModel::messageMatches() const {
    if (messageHits_.empty()) return {};
    std::unordered_set<std::string> named;
    for (const Conversation& conversation : nameMatches()) named.insert(conversation.id);
    // Holds pointers into the conversation list, which stays unchanged during this call; the
    // matches themselves take copies.
    std::unordered_map<std::string, const Conversation*> byID;
    for (const Conversation& conversation : *conversations_) byID.emplace(conversation.id, &conversation);
    std::vector<MessageMatch> matches;
    for (const LibrarySearch::Hit& hit : messageHits_) {
        if (named.count(hit.conversationID)) continue;
        auto it = byID.find(hit.conversationID);
        if (it == byID.end()) continue;
        matches.push_back({*it->second, hit});
    }
    return matches;
}

// Shows the find bar aimed at the hit's message, with the search text trimmed.
void AppModel::aimFind(const LibrarySearch::Hit& hit) {
    const std::string text = Unicode::trimmingHorizontalSpace(search_);
    find_->setTarget(hit.messageID);
    find_->setShown(true);
    if (find_->text() == text)
        find_->refresh();
    else
        find_->setText(text);
}

void AppModel::openHit(const LibrarySearch::Hit& hit) {
    aimFind(hit);
    const std::set<std::string> only{hit.conversationID};
    if (!dateRange().contains(hit.date)) {
        // Held so that setRange does not load a thread for the selection that is about to change.
        holdLoad_ = true;
        setRange(RangeChoice::all);
        holdLoad_ = false;
        // With the conversation already selected, setSelection would return without loading, so
        // the wider range is loaded here.
        if (selection_ == only) loadThread();
    }
    if (selection_ == only) return;
    setSelection(only);
}

}  // namespace quirewell
