/*
 * Splits the search text into words and quoted phrases, folds each, and tests other texts against
 * them. The constructor fixes the written and folded terms; after that, matches() wants every
 * folded term somewhere in the text, while ranges() marks the occurrences of any of them and maps
 * them back to UTF-16 positions. The quote tables at the end serve both the splitting and the
 * folding.
 */
#include "core/library/SearchQuery.h"
#include "core/base/Whitespace.h"

#include <algorithm>

#include "core/base/Utf8.h"
#include "core/intl/Unicode.h"
#include "core/library/ByteSearch.h"
#include "core/library/SearchFolding.h"

namespace quirewell {
namespace {

// Joins a leading surrogate pair: 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. A lone
// surrogate comes back as it is, and an empty cluster gives 0.
char32_t firstCodePoint(std::u16string_view cluster) {
    const auto isLead = [](char16_t u) { return u >= 0xD800 && u <= 0xDBFF; };
    const auto isTrail = [](char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; };
    if (cluster.size() >= 2 && isLead(cluster[0]) && isTrail(cluster[1]))
        return 0x10000 + ((char32_t(cluster[0]) - 0xD800) << 10) + (char32_t(cluster[1]) - 0xDC00);
    return cluster.empty() ? 0 : cluster[0];
}

// Splits the search text into words and quoted phrases, character by character.
std::vector<std::u16string> parts(std::u16string_view text) {
    std::vector<std::u16string> found;
    std::u16string current;
    const auto finish = [&] {
        if (!current.empty()) found.push_back(std::move(current));
        current.clear();
    };
    bool inPhrase = false;
    const std::vector<size_t> bounds = Unicode::graphemeBoundaries(text);
    for (size_t k = 0; k + 1 < bounds.size(); ++k) {
        const std::u16string_view cluster = text.substr(bounds[k], bounds[k + 1] - bounds[k]);
        const char32_t first = firstCodePoint(cluster);
        // A quote mark counts only when it is the whole cluster; one followed by a combining
        // accent is ordinary text.
        const bool single = cluster.size() == (first >= 0x10000 ? 2u : 1u);
        if (single && SearchQuery::quoteMarks().contains(first)) {
            finish();
            // Any mark flips the state, whichever way it faces, and an unclosed phrase runs to the
            // end of the text. The input say "good night" now gives three parts: say, good night,
            // now.
            inPhrase = !inPhrase;
        } else if (!inPhrase && isUnicodeWhitespace(first)) {
            finish();
        } else {
            current += cluster;
        }
    }
    finish();
    return found;
}

}  // namespace

SearchQuery::SearchQuery(std::string text) : text_(std::move(text)) {
    struct Term {
        std::string written;
        std::string folded;
    };
    std::vector<Term> kept;
    std::unordered_set<std::string> seen;
    for (const std::u16string& part : parts(Utf8::toUtf16(text_))) {
        std::string written(trimmed(Utf8::fromUtf16(part)));
        std::string folded;
        appendFolded(written, folded);
        // A term that repeats an earlier one after folding is dropped, so the first spelling
        // stays. Empty ones must go too, because ranges() reads the byte at start + term.size() -
        // 1.
        if (folded.empty() || !seen.insert(folded).second) continue;
        kept.push_back({std::move(written), std::move(folded)});
    }
    // Longest first, counted in folded bytes, with ties in typed order. matches() tries the terms
    // in this order and stops at the first one missing.
    std::stable_sort(kept.begin(), kept.end(),
                     [](const Term& a, const Term& b) { return a.folded.size() > b.folded.size(); });
    for (Term& term : kept) {
        // The two lists grow together, so one index names the same term in both.
        terms_.push_back(std::move(term.written));
        folded_.push_back(std::move(term.folded));
    }
}

bool SearchQuery::matches(std::string_view text) const {
    // all_of is true for an empty list, so without this check a query with no terms would match
    // every text.
    if (folded_.empty()) return false;
    std::string foldedText;
    appendFolded(text, foldedText);
    return std::all_of(folded_.begin(), folded_.end(),
                       [&](const std::string& term) { return ByteSearch::contains(foldedText, term); });
}

std::vector<SearchQuery::Range> SearchQuery::ranges(std::string_view text) const {
    if (folded_.empty() || text.empty()) return {};
    // The text is searched in its folded form, and each hit is traced back to the
    // characters it came from, so highlighting shares every equivalence of matching.
    const SearchFolding::MappedText mapped = SearchFolding::foldMapped(text);
    const std::string& bytes = mapped.bytes;
    std::vector<Range> found;
    for (const std::string& term : folded_) {
        size_t offset = 0;
        while (offset < bytes.size()) {
            const size_t start = ByteSearch::find(bytes, term, offset);
            if (start == std::string::npos) break;
            const auto& first = mapped.sources[mapped.sourceOf[start]];
            const auto& last = mapped.sources[mapped.sourceOf[start + term.size() - 1]];
            found.push_back({first.unitStart, last.unitEnd - first.unitStart});
            // A hit may start or end inside the folded form of one code point, which is then
            // marked whole. Resuming at foldedEnd, never before the end of the hit, moves the loop
            // forward and keeps the next hit out of that code point.
            offset = last.foldedEnd;
        }
    }
    if (found.empty()) return {};

    // Widens each hit to whole grapheme clusters: for e followed by U+0301, a hit on units 0 to 1
    // becomes 0 to 2. This needs toUtf16 to count units just as foldMapped does.
    const std::vector<size_t> bounds = Unicode::graphemeBoundaries(Utf8::toUtf16(text));
    for (Range& range : found) {
        const size_t start = *(std::upper_bound(bounds.begin(), bounds.end(), range.location) - 1);
        const auto endBound = std::lower_bound(bounds.begin(), bounds.end(), range.end());
        const size_t end = endBound == bounds.end() ? bounds.back() : *endBound;
        range = {start, end - start};
    }
    std::stable_sort(found.begin(), found.end(), [](const Range& a, const Range& b) { return a.location < b.location; });
    std::vector<Range> merged;
    for (const Range& range : found) {
        // Ranges that only touch are joined as well: 2-5 and 5-8 become 2-8. The max keeps the
        // longer end when the later range lies inside the earlier one.
        if (!merged.empty() && range.location <= merged.back().end()) {
            const size_t end = std::max(merged.back().end(), range.end());
            merged.back().length = end - merged.back().location;
        } else {
            merged.push_back(range);
        }
    }
    return merged;
}

void SearchQuery::appendFolded(std::string_view text, std::string& buffer) { SearchFolding::append(text, buffer); }

std::string SearchQuery::straightQuotes(std::string_view text) {
    const auto& map = quoteMap();
    const std::vector<char32_t> scalars = Utf8::codePoints(text);
    if (std::none_of(scalars.begin(), scalars.end(), [&](char32_t c) { return map.contains(c); })) return std::string(text);
    std::string out;
    out.reserve(text.size());
    for (const char32_t c : scalars) {
        const auto straight = map.find(c);
        Utf8::append(out, straight == map.end() ? c : straight->second);
    }
    return out;
}

const std::unordered_set<char32_t>& SearchQuery::quoteMarks() {
    // Not the same set as the keys of quoteMap(): 0x00AB and 0x00BB delimit phrases but are not
    // straightened, while 0x2033 is straightened but delimits nothing.
    static const std::unordered_set<char32_t> marks{0x0022, 0x201C, 0x201D, 0x201E, 0x00AB, 0x00BB};
    return marks;
}

const std::unordered_map<char32_t, char32_t>& SearchQuery::quoteMap() {
    // Keep new keys below 0x20000. The fold table checks this map only up to there, and past it a
    // code point that foldKeeps accepts is copied unchanged.
    static const std::unordered_map<char32_t, char32_t> map{
        {0x2018, 0x0027}, {0x2019, 0x0027}, {0x201B, 0x0027}, {0x02BC, 0x0027}, {0x2032, 0x0027},
        {0x201C, 0x0022}, {0x201D, 0x0022}, {0x201E, 0x0022}, {0x2033, 0x0022},
    };
    return map;
}

}  // namespace quirewell

size_t std::hash<quirewell::SearchQuery>::operator()(const quirewell::SearchQuery& query) const noexcept {
    const std::hash<std::string> hashString;
    size_t seed = hashString(query.text());
    // Shifting the running seed into each step makes the order of the terms count.
    const auto mix = [&](const std::string& part) { seed ^= hashString(part) + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2); };
    for (const std::string& term : query.terms()) mix(term);
    for (const std::string& term : query.folded()) mix(term);
    return seed;
}
