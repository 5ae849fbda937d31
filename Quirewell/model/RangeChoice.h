#pragma once
// RangeChoice: the date-range menu of the open conversation, in menu order.

#include <QString>

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace quirewell {

enum class RangeChoice { all, last30, last90, thisYear, lastYear, custom };

namespace RangeChoices {

inline constexpr std::array<RangeChoice, 6> allCases{RangeChoice::all,      RangeChoice::last30,
                                                     RangeChoice::last90,   RangeChoice::thisYear,
                                                     RangeChoice::lastYear, RangeChoice::custom};

// "all", "last30", "last90", "thisYear", "lastYear", "custom".
std::string rawValue(RangeChoice choice);
// Exactly the six raw values; anything else gives none.
std::optional<RangeChoice> fromRaw(std::string_view raw);
// The menu title in the interface language ("All Time", … "Custom Dates…").
QString title(RangeChoice choice);

}  // namespace RangeChoices

}  // namespace quirewell
