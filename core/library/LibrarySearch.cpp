#include "core/library/LibrarySearch.h"

#include <algorithm>
#include <atomic>
#include <future>
#include <limits>
#include <tuple>
#include <utility>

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

// The searchable messages of one ROWID range that show a text, with their
// folded texts, in ROWID order.
struct FoldedRange {
    struct Row {
        int64_t messageID = 0;
        int64_t rawDate = 0;
    };
    std::vector<Row> rows;
    std::string folded;        // the rows' folded texts, one after another
    std::vector<size_t> ends;  // where each row's text ends in `folded`
};

using RowIDRange = MessagesDatabase::RowIDRange;

// How many ranges the messages are read in: one on the caller's thread, and on
// a pool several per worker, so a worker slowed by the rest of the machine holds
// up no more than a small part, and more for a large store, so that a stop is
// seen soon; never so many that ROWIDs far apart make a range per few rows.
std::vector<RowIDRange> scanRanges(MessagesDatabase& database, size_t workers) {
    if (workers == 0) return {RowIDRange{}};
    const auto bounds = database.messageRowIDBounds();
    if (!bounds) return {RowIDRange{}};
    const uint64_t span = static_cast<uint64_t>(bounds->second) - static_cast<uint64_t>(bounds->first);
    constexpr uint64_t rowIDsPerRange = 65536;
    const uint64_t wanted = std::max<uint64_t>(4 * workers, std::min<uint64_t>(span / rowIDsPerRange, 64 * workers));
    const uint64_t count = std::clamp<uint64_t>(wanted, 1, std::max<uint64_t>(span, 1));
    const uint64_t step = span / count;
    std::vector<RowIDRange> ranges(count);
    for (uint64_t i = 1; i < count; ++i) {
        const auto boundary = static_cast<int64_t>(static_cast<uint64_t>(bounds->first) + i * step);
        ranges[i - 1].to = boundary;
        ranges[i].from = boundary;
    }
    return ranges;
}

// Reads and folds one range, reporting progress every few thousand rows
// against `expected` rows in all.
FoldedRange foldRange(const MessagesDatabase& database, SQLiteDatabase& connection, const RowIDRange& range,
                      const Control& control, double expected) {
    FoldedRange out;
    uint64_t rows = 0;
    std::string shown;
    database.forEachStoredText(
        connection, range,
        [&](int64_t messageID, int64_t rawDate, std::optional<std::string_view> text,
            std::optional<std::string_view> body) {
            if (++rows % 4096 == 0) control.report(0.95 * std::min(1.0, static_cast<double>(rows) / expected));
            shown = MessagesDatabase::shownText(text, body);
            if (shown.empty()) return;
            out.rows.push_back({messageID, rawDate});
            SearchQuery::appendFolded(shown, out.folded);
            out.ends.push_back(out.folded.size());
        },
        control);
    return out;
}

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
    double expected = 1;
    for (const Conversation& conversation : conversations)
        expected += static_cast<double>(std::max<int64_t>(conversation.messageCount, 0));
    const std::vector<RowIDRange> ranges = scanRanges(*database_, workers);

    // Declared before the pool, whose end waits for its tasks.
    std::atomic<bool> stopping = false;
    const Control onWorker{[&stopping] { return stopping.load(std::memory_order_relaxed); }, {}};
    std::vector<FoldedRange> folded(ranges.size());
    std::vector<std::future<void>> done;
    WorkerPool pool(workers);
    // On a pool the ranges are read at once, each on its own connection, while
    // this thread reads the chats; it alone polls the stop and reports.
    if (workers > 0) {
        done.reserve(ranges.size());
        for (size_t i = 0; i < ranges.size(); ++i)
            done.push_back(pool.submit([&, i] {
                onWorker.throwIfStopped();
                const std::unique_ptr<SQLiteDatabase> connection = database_->db().openReader();
                folded[i] = foldRange(*database_, *connection, ranges[i], onWorker, expected);
            }));
    }
    try {
        const std::vector<MessageChat> counted = countedChats(*database_, owners);
        if (workers == 0) folded.front() = foldRange(*database_, database_->db(), ranges.front(), control, expected);
        auto next = counted.begin();  // the ranges' rows come in ROWID order, as `counted` is
        // Keeps the rows that a listed chat holds, under the chat they count in.
        const auto appendListed = [&](const FoldedRange& range) {
            size_t start = 0;
            for (size_t row = 0; row < range.rows.size(); start = range.ends[row], ++row) {
                const int64_t messageID = range.rows[row].messageID;
                while (next != counted.end() && next->messageID < messageID) ++next;
                if (next == counted.end() || next->messageID != messageID) continue;
                index_.appendFolded(std::string_view(range.folded).substr(start, range.ends[row] - start));
                rowIDs_.push_back(messageID);
                dates_.push_back(range.rows[row].rawDate);
                chats_.push_back(next->chatID);
                owners_.push_back(owners.at(next->chatID));
            }
        };
        for (size_t i = 0; i < ranges.size(); ++i) {
            if (workers > 0) {
                control.throwIfStopped();
                done[i].get();
            }
            appendListed(std::exchange(folded[i], {}));
            if (workers > 0) control.report(0.95 * static_cast<double>(i + 1) / static_cast<double>(ranges.size()));
        }
    } catch (...) {
        stopping = true;
        throw;
    }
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
