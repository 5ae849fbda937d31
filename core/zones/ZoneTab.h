#pragma once
// The system's zone table (zone.tab of tzdata): which country each zone
// identifier belongs to.

#include <map>
#include <string>
#include <string_view>

namespace quirewell::ZoneTab {

inline constexpr std::string_view defaultPath = "/usr/share/zoneinfo/zone.tab";

// Zone identifier → country code. Comment lines and lines with fewer than three
// tab-separated fields are skipped; fields are taken as they stand; a later line
// for the same identifier wins.
std::map<std::string, std::string> parse(std::string_view text);

// The table in a file; empty when it is missing, unreadable or not UTF-8.
std::map<std::string, std::string> read(const std::string& path = std::string(defaultPath));

}  // namespace quirewell::ZoneTab
