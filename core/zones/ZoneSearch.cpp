/*
 * Builds a searchable list of time zones and ranks them against what a user types. The constructor
 * works in stages on a worker pool: zones and locale data are loaded, each zone is described, the
 * abbreviation table is made from the descriptions, and then each zone gets its folded keys. The
 * finished zones are sorted by city and indexed by identifier. A query goes through the same
 * folding and word splitting as the keys, so the two compare byte for byte; rank() scores one
 * zone, and search() orders those that match.
 */
#include "core/zones/ZoneSearch.h"

#include <algorithm>
#include <future>
#include <unordered_set>

#include "core/base/Utf8.h"
#include "core/base/Whitespace.h"
#include "core/base/WorkerPool.h"
#include "core/export/Dates.h"
#include "core/intl/Unicode.h"
#include "core/library/SearchFolding.h"
#include "core/tz/TimeZone.h"
#include "core/zones/ZoneAbbreviations.h"
#include "core/zones/ZoneNames.h"
#include "core/zones/ZoneTab.h"

namespace quirewell {

namespace {

// "America/Argentina/Buenos_Aires" gives "America", "Argentina" and "Buenos Aires". Empty
// components are skipped, so an identifier made of slashes alone gives no parts.
std::vector<std::string> identifierParts(std::string_view identifier) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= identifier.size()) {
        size_t end = identifier.find('/', start);
        if (end == std::string_view::npos) end = identifier.size();
        if (end > start) {
            std::string part(identifier.substr(start, end - start));
            std::replace(part.begin(), part.end(), '_', ' ');
            parts.push_back(std::move(part));
        }
        start = end + 1;
    }
    return parts;
}

void appendWords(std::vector<std::string>& out, std::string_view text) {
    for (auto& word : ZoneSearch::words(text)) out.push_back(std::move(word));
}

bool anyStartsWith(const std::vector<std::string>& words, std::string_view prefix) {
    return std::any_of(words.begin(), words.end(), [&](const std::string& w) { return w.starts_with(prefix); });
}

// True for an empty query as well, so callers must rule that out first.
bool everyWordPrefixes(const std::vector<std::string>& queryWords, const std::vector<std::string>& words) {
    return std::all_of(queryWords.begin(), queryWords.end(),
                       [&](const std::string& q) { return anyStartsWith(words, q); });
}

std::string joined(const std::vector<std::string>& pieces, std::string_view separator) {
    std::string out;
    for (const auto& piece : pieces) {
        if (!out.empty()) out += separator;
        out += piece;
    }
    return out;
}

// A zone as ICU and the tz database describe it, its keys not yet folded:
// the slow part of building, and independent from zone to zone.
struct DescribedZone {
    ZoneSearch::Zone zone;
    TimeZone timeZone;
    std::optional<std::string> englishCountry;
    ZoneNames names;
};

std::optional<DescribedZone> describe(const std::string& identifier, const Locale& locale, const Locale& english,
                                      Date now, const ZoneSearch::Countries& countries) {
    auto timeZone = TimeZone::named(identifier);
    if (!timeZone) return std::nullopt;
    ZoneSearch::Zone z;
    z.identifier = timeZone->identifier();
    const auto parts = identifierParts(z.identifier);

    std::optional<std::string> englishCountry;
    if (auto code = countries.find(z.identifier); code != countries.end()) {
        z.country = locale.regionName(code->second);
        englishCountry = english.regionName(code->second);
    }
    z.city = ZoneSearch::city(z.identifier);
    // The middle part tells apart places within a country, and is left out where it merely repeats
    // the country: "America/Indiana/Knox" becomes "Knox, Indiana", while Buenos Aires does not get
    // ", Argentina". Both spellings of the country are checked, since the identifier's is English.
    if (parts.size() == 3 && parts[1] != englishCountry && parts[1] != z.country) z.city += ", " + parts[1];

    // The city is the fallback for a zone without a generic name, so it must be complete by now.
    ZoneNames names = ZoneNames::of(*timeZone, locale, english, now, z.city);
    z.name = names.name;
    z.offset = timeZone->secondsFromGMT(now);
    return DescribedZone{std::move(z), *timeZone, std::move(englishCountry), std::move(names)};
}

ZoneSearch::Zone withKeys(DescribedZone described, Date now, const ZoneAbbreviations& abbreviations) {
    ZoneSearch::Zone z = std::move(described.zone);
    const auto parts = identifierParts(z.identifier);
    z.abbreviations = abbreviations.of(described.timeZone, described.names.englishGeneric, now);

    z.cityKey = ZoneSearch::fold(z.city);
    appendWords(z.cityWords, z.cityKey);
    // The region stays searchable even where describe() left it out of the city.
    if (parts.size() == 3) appendWords(z.cityWords, ZoneSearch::fold(parts[1]));

    std::vector<std::string> keys{z.cityKey, ZoneSearch::fold(z.identifier)};
    for (const auto& country : {z.country, described.englishCountry}) {
        if (!country) continue;
        keys.push_back(ZoneSearch::fold(*country));
        appendWords(z.countryWords, keys.back());
    }
    for (const auto& name : described.names.all) {
        keys.push_back(ZoneSearch::fold(name));
        appendWords(z.nameWords, keys.back());
    }
    keys.insert(keys.end(), z.abbreviations.begin(), z.abbreviations.end());  // a set: already sorted
    // Words from a query contain no spaces or bars, so a substring match cannot run from one key
    // into the next.
    z.all = joined(keys, " | ");

    // Repeats are dropped across the three lists, and the first occurrence keeps its place.
    // Abbreviations stay out of z.words, as rank() tests them separately.
    std::unordered_set<std::string> seen;
    for (const auto* list : {&z.cityWords, &z.countryWords, &z.nameWords}) {
        for (const auto& word : *list) {
            if (seen.insert(word).second) z.words.push_back(word);
        }
    }
    return z;
}

void waitForAll(std::vector<std::future<void>>& tasks) {
    // get() rethrows what a task threw, so a failed stage stops the constructor before the next
    // one uses its results.
    for (auto& task : tasks) task.get();
    tasks.clear();
}

std::string trimmedFold(std::string_view query) {
    return Unicode::trimmingHorizontalSpace(ZoneSearch::fold(query));
}

}  // namespace

std::string ZoneSearch::Zone::gmt() const { return Dates::gmt(offset); }

ZoneSearch::ZoneSearch(const Locale& locale, Date now, const std::vector<std::string>& identifiers,
                       std::optional<Countries> countries) {
    std::vector<std::string> distinct;
    std::map<std::string_view, size_t> indexOf;
    for (const auto& identifier : identifiers) {
        // The views point into the caller's identifiers, which stay put for the whole constructor,
        // and not into distinct, whose strings move as it grows. The index stored is the zone's
        // slot in described and built.
        if (indexOf.try_emplace(identifier, distinct.size()).second) distinct.push_back(identifier);
    }
    std::vector<std::optional<DescribedZone>> described(distinct.size());
    std::vector<std::optional<Zone>> built(distinct.size());
    // Made on a worker: making a locale first checks that ICU can format with it.
    std::optional<Locale> english;
    // Declared before the pool, which outlives them when a task throws.
    std::optional<ZoneAbbreviations> abbreviations;
    {
        WorkerPool pool;
        // Beside the zones, on workers of their own: the folding table, built on
        // the first text beyond ASCII, and ICU's names of all zones in one pass.
        std::vector<std::future<void>> beside;
        beside.push_back(pool.submit([] { ZoneSearch::fold("\u00E9"); }));
        beside.push_back(pool.submit([&] { TimeZone::loadAllNames(locale); }));
        std::vector<std::future<void>> tasks;
        tasks.push_back(pool.submit([&] {
            english.emplace("en_US");
            TimeZone::loadAllNames(*english);
        }));
        // Every zone is built before any is named: naming goes through ICU's
        // locks, building does not, so mixed together the builds would wait too.
        for (const auto& identifier : distinct) tasks.push_back(pool.submit([&] { TimeZone::named(identifier); }));
        // Runs on the calling thread while the workers are busy, and must be done before the
        // describe tasks read countries.
        if (!countries) countries = ZoneTab::read();
        // The next tasks dereference english, which one of these tasks fills in.
        waitForAll(tasks);
        for (size_t i = 0; i < distinct.size(); ++i) {
            // Each task writes to its own slot, and the vector is already at full size, so the
            // results need no lock. i is captured by value because the loop moves on before the
            // task runs.
            tasks.push_back(pool.submit([&, i] { described[i] = describe(distinct[i], locale, *english, now, *countries); }));
        }
        waitForAll(tasks);

        abbreviations.emplace(
            [&](std::string_view identifier) -> std::optional<std::string> {
                // Names already found are reused; a dictionary zone outside the requested list is
                // looked up now. The table has to be finished before the next loop, whose tasks
                // move the descriptions away.
                if (auto found = indexOf.find(identifier); found != indexOf.end()) {
                    const auto& zone = described[found->second];
                    return zone ? zone->names.englishGeneric : std::nullopt;
                }
                const auto zone = TimeZone::named(identifier);
                return zone ? zone->genericName(*english) : std::nullopt;
            },
            &ZoneSearch::fold);
        for (size_t i = 0; i < distinct.size(); ++i) {
            if (!described[i]) continue;
            tasks.push_back(pool.submit([&, i] { built[i] = withKeys(std::move(*described[i]), now, *abbreviations); }));
        }
        waitForAll(tasks);
        waitForAll(beside);
    }
    for (auto& zone : built) {
        // A slot is empty where TimeZone::named did not recognize the identifier.
        if (zone) zones_.push_back(std::move(*zone));
    }
    std::sort(zones_.begin(), zones_.end(), [](const Zone& a, const Zone& b) {
        // The identifier settles equal city names, so the order does not depend on the input's.
        return std::tie(a.cityKey, a.identifier) < std::tie(b.cityKey, b.identifier);
    });
    // The index stores positions, so it can be built only after the sort.
    for (size_t i = 0; i < zones_.size(); ++i) byIdentifier_.emplace(zones_[i].identifier, i);
}

// Underscores become spaces first, so "new_york" and "New York" fold alike.
std::string ZoneSearch::fold(std::string_view text) {
    std::string spaced(text);
    std::replace(spaced.begin(), spaced.end(), '_', ' ');
    std::string out;
    SearchFolding::append(spaced, out);
    return out;
}

// Whatever is neither a letter nor a number ends a word: "st. john's" gives "st", "john" and "s".
// decodeOne moves index past a whole character, so multi-byte letters are copied intact.
std::vector<std::string> ZoneSearch::words(std::string_view text) {
    std::vector<std::string> out;
    std::string current;
    size_t index = 0;
    while (index < text.size()) {
        const size_t start = index;
        const char32_t c = Utf8::decodeOne(text, index);
        if (Unicode::isAlphabetic(c) || Unicode::isNumeric(c)) {
            current.append(text.substr(start, index - start));
        } else if (!current.empty()) {
            out.push_back(std::move(current));
            current.clear();
        }
    }
    if (!current.empty()) out.push_back(std::move(current));
    return out;
}

std::string ZoneSearch::city(std::string_view identifier) {
    auto parts = identifierParts(identifier);
    if (parts.empty()) {
        std::string whole(identifier);
        std::replace(whole.begin(), whole.end(), '_', ' ');
        return whole;
    }
    return parts.back();
}

// Reads a query such as "GMT+5:30", "utc -3" or "+0530" as seconds east of UTC, and returns
// nothing for other text. Spaces are removed throughout, so "utc + 2" works too.
std::optional<int64_t> ZoneSearch::offset(std::string_view query) {
    std::string text;
    {
        const std::string folded = fold(query);
        size_t index = 0;
        while (index < folded.size()) {
            const size_t start = index;
            if (!isUnicodeWhitespace(Utf8::decodeOne(folded, index))) text.append(folded, start, index - start);
        }
    }
    std::string_view rest(text);
    bool named = false;
    for (std::string_view prefix : {"gmt", "utc"}) {
        if (rest.starts_with(prefix)) {
            rest.remove_prefix(prefix.size());
            named = true;
        }
    }
    // A bare "gmt" or "utc" means zero.
    if (rest.empty()) return named ? std::optional<int64_t>(0) : std::nullopt;

    int sign = 0;
    for (std::string_view minus : {"-", "\u2212", "\u2013"}) {
        if (rest.starts_with(minus)) {
            sign = -1;
            rest.remove_prefix(minus.size());
            break;
        }
    }
    if (sign == 0 && rest.starts_with('+')) {
        sign = 1;
        rest.remove_prefix(1);
    }
    // A number without a sign is not taken as an offset, even after "gmt".
    if (sign == 0) return std::nullopt;

    const auto digits = [](std::string_view piece) {
        return !piece.empty() && std::all_of(piece.begin(), piece.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    const auto value = [](std::string_view piece) {
        int v = 0;
        for (char c : piece) v = v * 10 + (c - '0');
        return v;
    };
    int hours = 0;
    int minutes = 0;
    const size_t colon = rest.find(':');
    if (colon != std::string_view::npos) {
        const auto h = rest.substr(0, colon);
        const auto m = rest.substr(colon + 1);
        if (!digits(h) || !digits(m) || h.size() > 2 || m.size() != 2) return std::nullopt;
        hours = value(h);
        minutes = value(m);
    } else {
        if (!digits(rest)) return std::nullopt;
        if (rest.size() <= 2) {
            hours = value(rest);
        } else if (rest.size() == 4) {
            // "+0530" has the value 530, which splits into 5 hours and 30 minutes. One or two
            // digits are hours alone; three are refused, as the split would be unclear. The length
            // checks also keep value() within an int.
            hours = value(rest) / 100;
            minutes = value(rest) % 100;
        } else {
            return std::nullopt;
        }
    }
    if (hours > 14 || minutes > 59) return std::nullopt;
    // The sign applies to the whole sum: "-3:30" is -(10800 + 1800) = -12600.
    return sign * (int64_t{hours} * 3600 + int64_t{minutes} * 60);
}

// Lower is better, and the first test that matches decides, so the order of the tests is the
// ranking. q must already be folded and trimmed, and not empty, since every city starts with an
// empty string.
std::optional<int> ZoneSearch::rank(const Zone& zone, std::string_view q, const std::vector<std::string>& queryWords,
                                    std::optional<int64_t> queryOffset) {
    if (zone.cityKey.starts_with(q)) {
        const std::string_view after = std::string_view(zone.cityKey).substr(q.size());
        // A comma ends the city proper: "knox" matches "knox, indiana" in full and scores 0, while
        // "kno" scores 1.
        return after.empty() || after.front() == ',' ? 0 : 1;
    }
    if (anyStartsWith(zone.cityWords, q)) return 2;
    // A query of several words cannot be the prefix of a single word, so it is looked for inside
    // the city: "de janeiro" finds "rio de janeiro".
    if (queryWords.size() >= 2 && zone.cityKey.find(q) != std::string::npos) return 2;
    // An offset query is settled here either way; a zone with another offset is not tried against
    // the text keys below.
    if (queryOffset) return zone.offset == *queryOffset ? std::optional<int>(3) : std::nullopt;
    if (zone.abbreviations.count(std::string(q))) return 3;
    // A query of punctuation alone has no words, and the tests below would be true of every zone.
    if (queryWords.empty()) return std::nullopt;
    if (everyWordPrefixes(queryWords, zone.countryWords)) return 3;
    // The words may come from different fields, so "paris france" matches one through the city and
    // the other through the country.
    if (everyWordPrefixes(queryWords, zone.words)) return 4;
    if (std::all_of(queryWords.begin(), queryWords.end(),
                    [&](const std::string& w) { return zone.all.find(w) != std::string::npos; })) {
        return 5;
    }
    return std::nullopt;
}

std::vector<const ZoneSearch::Zone*> ZoneSearch::search(std::string_view query) const {
    const std::string q = trimmedFold(query);
    std::vector<const Zone*> out;
    if (q.empty()) {
        out.reserve(zones_.size());
        for (const auto& zone : zones_) out.push_back(&zone);
        return out;
    }
    const auto queryOffset = offset(query);
    const auto queryWords = words(q);
    std::vector<std::pair<int, size_t>> ranked;
    for (size_t i = 0; i < zones_.size(); ++i) {
        if (auto r = rank(zones_[i], q, queryWords, queryOffset)) ranked.emplace_back(*r, i);
    }
    // Pairs compare by rank and then by index, so zones of equal rank keep the city order of
    // zones_.
    std::sort(ranked.begin(), ranked.end());
    out.reserve(ranked.size());
    // The pointers refer to elements of zones_ and must not outlive this object.
    for (const auto& [r, i] : ranked) out.push_back(&zones_[i]);
    return out;
}

// Absent both for an identifier not in the list and for a zone that does not match. A blank query
// ranks 0, in line with search(), which then returns every zone.
std::optional<int> ZoneSearch::rank(std::string_view identifier, std::string_view query) const {
    const Zone* found = zone(identifier);
    if (!found) return std::nullopt;
    const std::string q = trimmedFold(query);
    if (q.empty()) return 0;
    return rank(*found, q, words(q), offset(query));
}

const ZoneSearch::Zone* ZoneSearch::zone(std::string_view identifier) const {
    const auto found = byIdentifier_.find(identifier);
    return found == byIdentifier_.end() ? nullptr : &zones_[found->second];
}

std::vector<std::string> ZoneSearch::systemIdentifiers() {
    std::vector<std::string> identifiers;
    for (const auto& [identifier, country] : ZoneTab::read()) {
        // The zone table may list identifiers that TimeZone does not know; those are left out.
        if (TimeZone::isKnown(identifier)) identifiers.push_back(identifier);
    }
    return identifiers;
}

}  // namespace quirewell
