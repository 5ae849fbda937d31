/*
 * Turns the search engine's hits into display rows and steps the highlight through them by id.
 * make() puts this computer's row, whose id is empty, before the hits when it leads; the same zone
 * can also appear among the hits under its own identifier.
 */
#include "Quirewell/settings/ZoneRows.h"

#include <algorithm>

#include "core/intl/Locale.h"
#include "core/intl/Unicode.h"
#include "core/zones/ZoneSearch.h"

namespace quirewell::ZoneRows {

namespace {

std::string place(const ZoneSearch::Zone& zone) {
    return zone.country ? zone.city + ", " + *zone.country : zone.city;
}

ZoneRow thisComputersRow(const ZoneSearch& search, const ThisComputer& here) {
    if (const auto* zone = search.zone(here.identifier)) return {"", here.title, place(*zone), zone->gmt()};
    // A zone the engine does not know still gets a row, with the city taken from its identifier
    // and no offset.
    return {"", here.title, ZoneSearch::city(here.identifier), ""};
}

}  // namespace

std::vector<ZoneRow> make(const ZoneSearch* search, std::string_view query, const ThisComputer& here) {
    if (!search) return {};
    const auto hits = search->search(query);
    std::vector<ZoneRow> rows;
    rows.reserve(hits.size() + 1);

    bool leads = Unicode::trimmingHorizontalSpace(query).empty();
    if (!leads && !hits.empty()) {
        const auto best = search->rank(hits.front()->identifier, query);
        const auto ours = search->rank(here.identifier, query);
        leads = best && ours && *best == *ours;
    }
    if (leads) rows.push_back(thisComputersRow(*search, here));
    for (const auto* zone : hits) rows.push_back({zone->identifier, place(*zone), zone->name, zone->gmt()});
    return rows;
}

std::optional<std::string> move(const std::optional<std::string>& highlighted, int step,
                                const std::vector<ZoneRow>& rows) {
    if (rows.empty()) return highlighted;
    const auto last = static_cast<long>(rows.size()) - 1;
    long target = step > 0 ? 0 : last;
    if (highlighted) {
        const auto found = std::find_if(rows.begin(), rows.end(), [&](const ZoneRow& r) { return r.id == *highlighted; });
        // Of 20 rows, row 15 moves by 8 to 23, cut to 19 below; row 3 moves by -8 to -5, raised to
        // 0. A highlight that is no longer among the rows leaves the target at the starting end.
        if (found != rows.end()) target = std::max(0L, (found - rows.begin()) + step);
    }
    return rows[static_cast<size_t>(std::min(target, last))].id;
}

}  // namespace quirewell::ZoneRows
