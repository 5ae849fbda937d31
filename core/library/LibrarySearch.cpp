#include "core/library/LibrarySearch.h"

#include <algorithm>
#include <deque>
#include <future>
#include <tuple>
#include <limits>

#include "core/store/AppleTime.h"

namespace quirewell {
namespace {

constexpr size_t snippetBefore = 28;
constexpr size_t snippetLength = 160;
constexpr size_t noEntry = std::numeric_limits<size_t>::max();

// Chat row id to the position of the conversation that owns it; a chat listed
// twice belongs to the later conversation.
std::unordered_map<int64_t, int32_t> ownerMap(const std::vector<Conversation>& conversations) {
    std::unordered_map<int64_t, int32_t> owners;
    for (size_t position = 0; position < conversations.size(); ++position)
        for (const int64_t chatID : conversations[position].chatIDs) owners[chatID] = static_cast<int32_t>(position);
    return owners;
}

struct MessageChat {
    int64_t messageID = 0;
    int64_t chatID = 0;
    auto operator<=>(const MessageChat&) const = default;
};

// The chat each message counts under, by message ROWID: of its chats that a
// conversation lists, the lowest.
std::vector<MessageChat> countedChats(MessagesDatabase& database, const std::unordered_map<int64_t, int32_t>& owners) {
    std::vector<MessageChat> pairs;
    database.forEachMessageChat([&](int64_t messageID, int64_t chatID) {
        if (owners.count(chatID)) pairs.push_back({messageID, chatID});
    });
    std::sort(pairs.begin(), pairs.end());
    pairs.erase(std::unique(pairs.begin(), pairs.end(),
                            [](const MessageChat& a, const MessageChat& b) { return a.messageID == b.messageID; }),
                pairs.end());
    return pairs;
}

// Stored rows copied out of the statement in one buffer, folded on a worker.
class TextBatch {
public:
    static constexpr size_t rowsPerBatch = 2048;

    struct Row {
        int64_t messageID = 0;
        int64_t rawDate = 0;
        int64_t chatID = 0;
        int32_t owner = 0;
    };

    void add(int64_t messageID, int64_t rawDate, int64_t chatID, int32_t owner, std::optional<std::string_view> text,
             std::optional<std::string_view> body) {
        rows_.push_back({messageID, rawDate, chatID, owner});
        texts_.push_back(keep(text));
        bodies_.push_back(keep(body));
    }
    size_t size() const { return rows_.size(); }

    // Each row's shown text, folded; rows that show none are not kept.
    void fold() {
        ends_.reserve(rows_.size());
        std::string shown;
        for (size_t i = 0; i < rows_.size(); ++i) {
            shown = MessagesDatabase::shownText(view(texts_[i]), view(bodies_[i]));
            if (shown.empty()) {
                ends_.push_back(npos);
                continue;
            }
            SearchQuery::appendFolded(shown, folded_);
            ends_.push_back(folded_.size());
        }
    }

    // The kept rows with their folded texts, in the order they were added.
    template <class Visit>
    void eachKept(Visit visit) const {
        size_t start = 0;
        for (size_t i = 0; i < rows_.size(); ++i) {
            if (ends_[i] == npos) continue;
            visit(rows_[i], std::string_view(folded_).substr(start, ends_[i] - start));
            start = ends_[i];
        }
    }

    std::future<void> done;

private:
    static constexpr size_t npos = std::numeric_limits<size_t>::max();
    struct Span {
        size_t at = npos;  // npos: absent
        size_t length = 0;
    };

    Span keep(std::optional<std::string_view> bytes) {
        if (!bytes) return {};
        Span span{stored_.size(), bytes->size()};
        stored_.append(*bytes);
        return span;
    }
    std::optional<std::string_view> view(const Span& span) const {
        if (span.at == npos) return std::nullopt;
        return std::string_view(stored_).substr(span.at, span.length);
    }

    std::vector<Row> rows_;
    std::vector<Span> texts_;
    std::vector<Span> bodies_;
    std::string stored_;
    std::string folded_;
    std::vector<size_t> ends_;  // per row: the end of its folded text, npos when not kept
};

}  // namespace

LibrarySearch::LibrarySearch(const std::filesystem::path& url, const std::vector<Conversation>& conversations,
                             const Control& control, size_t workers)
    : database_(std::make_unique<MessagesDatabase>(url)) {
    control.report(0);
    // Positions are 32-bit; wrapping them would give hits to the wrong conversation.
    if (conversations.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()) + 1) throw Failure{};
    conversationIDs_.reserve(conversations.size());
    for (const Conversation& conversation : conversations) conversationIDs_.push_back(conversation.id);
    const std::unordered_map<int64_t, int32_t> owners = ownerMap(conversations);
    const std::vector<MessageChat> counted = countedChats(*database_, owners);

    double expected = 1;
    for (const Conversation& conversation : conversations)
        expected += static_cast<double>(std::max<int64_t>(conversation.messageCount, 0));
    uint64_t rows = 0;
    // Declared before the pool, so that the pool's end, which waits for its
    // tasks, comes before theirs.
    std::deque<std::unique_ptr<TextBatch>> onPool;
    WorkerPool pool(workers);
    const auto takeOldest = [&] {
        std::unique_ptr<TextBatch> batch = std::move(onPool.front());
        onPool.pop_front();
        batch->done.get();
        batch->eachKept([&](const TextBatch::Row& row, std::string_view folded) {
            index_.appendFolded(folded);
            rowIDs_.push_back(row.messageID);
            dates_.push_back(row.rawDate);
            chats_.push_back(row.chatID);
            owners_.push_back(row.owner);
        });
    };
    std::unique_ptr<TextBatch> filling;
    const auto submitFilling = [&] {
        TextBatch* batch = filling.get();
        batch->done = pool.submit([batch] { batch->fold(); });
        onPool.push_back(std::move(filling));
        while (onPool.size() > 2 * pool.workers() + 1) takeOldest();
    };
    size_t next = 0;  // in `counted`, which is in ROWID order as the rows are
    database_->forEachStoredText(
        [&](int64_t messageID, int64_t rawDate, std::optional<std::string_view> text,
            std::optional<std::string_view> body) {
            if (++rows % 4096 == 0) control.report(0.95 * std::min(1.0, static_cast<double>(rows) / expected));
            while (next < counted.size() && counted[next].messageID < messageID) ++next;
            if (next == counted.size() || counted[next].messageID != messageID) return;
            const int64_t chatID = counted[next].chatID;
            if (!filling) filling = std::make_unique<TextBatch>();
            filling->add(messageID, rawDate, chatID, owners.at(chatID), text, body);
            if (filling->size() == TextBatch::rowsPerBatch) submitFilling();
        },
        control);
    if (filling) submitFilling();
    while (!onPool.empty()) takeOldest();
    index_.shrinkToFit();
    rowIDs_.shrink_to_fit();
    dates_.shrink_to_fit();
    chats_.shrink_to_fit();
    owners_.shrink_to_fit();
    control.report(1);
}

std::vector<LibrarySearch::Chosen> LibrarySearch::chooseEntries(const SearchQuery& query) const {
    std::vector<size_t> slotOf(conversationIDs_.size(), noEntry);
    std::vector<Chosen> chosen;
    for (const size_t entry : index_.matches(query)) {
        size_t& slot = slotOf[static_cast<size_t>(owners_[entry])];
        if (slot == noEntry) {
            slot = chosen.size();
            chosen.push_back({entry, 1});
            continue;
        }
        Chosen& current = chosen[slot];
        ++current.count;
        // On equal dates the message of the higher chat wins, then the higher ROWID.
        const auto key = [&](size_t e) { return std::tie(dates_[e], chats_[e], rowIDs_[e]); };
        if (key(entry) > key(current.entry)) current.entry = entry;
    }
    return chosen;
}

std::unordered_map<int64_t, std::string> LibrarySearch::chosenTexts(const std::vector<Chosen>& chosen) {
    std::vector<int64_t> rowIDs;
    rowIDs.reserve(chosen.size());
    for (const Chosen& c : chosen) rowIDs.push_back(rowIDs_[c.entry]);
    try {
        auto texts = database_->texts(rowIDs);
        excerptFailure_.reset();
        return texts;
    } catch (const SQLiteDatabase::Failure& failure) {
        excerptFailure_ = failure.description();
        return {};  // the hits stand without excerpts
    }
}

std::vector<LibrarySearch::Hit> LibrarySearch::search(const SearchQuery& query) {
    const std::vector<Chosen> chosen = chooseEntries(query);
    if (chosen.empty()) return {};
    const std::unordered_map<int64_t, std::string> texts = chosenTexts(chosen);
    std::vector<Hit> hits;
    hits.reserve(chosen.size());
    for (const Chosen& c : chosen) {
        Hit hit;
        hit.conversationID = conversationIDs_[static_cast<size_t>(owners_[c.entry])];
        hit.messageID = rowIDs_[c.entry];
        hit.date = AppleTime::date(dates_[c.entry]).value_or(Date::distantPast());
        hit.count = c.count;
        const auto text = texts.find(hit.messageID);
        hit.snippet = Snippet(text == texts.end() ? std::string_view() : std::string_view(text->second), query,
                              snippetBefore, snippetLength);
        hits.push_back(std::move(hit));
    }
    std::sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
        if (a.date != b.date) return a.date > b.date;
        return a.conversationID < b.conversationID;  // UTF-8 bytes sort in code point order
    });
    return hits;
}

size_t LibrarySearch::memoryBytes() const {
    return index_.bytes().capacity() + index_.starts().capacity() * sizeof(size_t) +
           rowIDs_.capacity() * sizeof(int64_t) + dates_.capacity() * sizeof(int64_t) +
           chats_.capacity() * sizeof(int64_t) +
           owners_.capacity() * sizeof(int32_t);
}

}  // namespace quirewell

size_t std::hash<quirewell::LibrarySearch::Hit>::operator()(const quirewell::LibrarySearch::Hit& hit) const noexcept {
    using quirewell::hashCombine;
    size_t seed = std::hash<std::string>()(hit.conversationID);
    hashCombine(seed, std::hash<int64_t>()(hit.messageID));
    hashCombine(seed, std::hash<double>()(hit.date.seconds));
    hashCombine(seed, std::hash<int64_t>()(hit.count));
    hashCombine(seed, std::hash<quirewell::Snippet>()(hit.snippet));
    return seed;
}
