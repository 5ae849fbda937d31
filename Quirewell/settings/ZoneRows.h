#pragma once
// The rows of the time-zone list for a query, and the keyboard highlight's
// moves through them. Plain values; the list view only paints them.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quirewell {

class ZoneSearch;

struct ZoneRow {
    std::string id;  // a zone identifier; empty for this computer's zone
    std::string title;
    std::string detail;
    std::string gmt;  // may be empty
    bool operator==(const ZoneRow&) const = default;
};

namespace ZoneRows {

// This computer's zone as the list shows it.
struct ThisComputer {
    std::string identifier;
    std::string title;  // "This computer’s time zone (…)"
};

// No rows without an engine. This computer's row leads for a blank query, and
// otherwise only when its zone ranks as well as the best hit.
std::vector<ZoneRow> make(const ZoneSearch* search, std::string_view query, const ThisComputer& here);

// The highlight after a step (±1, ±8): from the highlighted row, or from the
// first row for a positive step and the last for any other when nothing
// among the rows is highlighted; it stops at either end.
std::optional<std::string> move(const std::optional<std::string>& highlighted, int step,
                                const std::vector<ZoneRow>& rows);

}  // namespace ZoneRows

}  // namespace quirewell
