#include "core/library/LibrarySearch.h"

#include <algorithm>
#include <limits>
#include <unordered_set>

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

}  // namespace

LibrarySearch::LibrarySearch(const std::filesystem::path& url, const std::vector<Conversation>& conversations,
                             const Control& control)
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
    uint64_t rows = 0;
    std::unordered_set<int64_t> indexed;
    database_->forEachText([&](int64_t messageID, int64_t chatID, int64_t rawDate, const std::string& text) {
        if (++rows % 4096 == 0) control.report(0.95 * std::min(1.0, static_cast<double>(rows) / expected));
        const auto owner = owners.find(chatID);
        if (owner == owners.end()) return;
        if (!indexed.insert(messageID).second) return;
        index_.append(text);
        rowIDs_.push_back(messageID);
        dates_.push_back(rawDate);
        owners_.push_back(owner->second);
    }, control);
    index_.shrinkToFit();
    rowIDs_.shrink_to_fit();
    dates_.shrink_to_fit();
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
        // On equal dates the entry indexed later wins.
        if (dates_[entry] >= dates_[current.entry]) current.entry = entry;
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
