#pragma once
// The system's compiled tz database under /usr/share/zoneinfo.
//
// Identifiers reach here from settings, the command line and options read back
// from PDFs, so only plain relative names become a path: letters, digits and
// "/_-+", no empty or dot components, nothing outside the zone folders.

#include <optional>
#include <string>
#include <string_view>

namespace quirewell::TzDatabase {

inline constexpr std::string_view root = "/usr/share/zoneinfo";

bool isPlainIdentifier(std::string_view identifier);

// The bytes of the zone's own file; absent when the identifier is not plain,
// names no regular file, or the file is larger than any zone file.
std::optional<std::string> read(std::string_view identifier);

// The identifier of the system's current zone: TZ when it names a zone file,
// else the target of /etc/localtime; absent when neither names one.
std::optional<std::string> currentIdentifier();

}  // namespace quirewell::TzDatabase
