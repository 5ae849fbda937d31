#pragma once
// Opening a data folder (DIR/Messages/chat.db and DIR/AddressBook/...) for the
// developer tool's commands, and the ISO 8601 dates they take.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "core/base/Date.h"
#include "core/library/Library.h"
#include "tools/DevCommand.h"

namespace quirewell::dev {

// Opens the store and the contacts store of a data folder and builds the
// library. Throws MessagesDatabase::Failure or SQLiteDatabase::Failure.
std::unique_ptr<Library> openLibrary(const std::filesystem::path& dataFolder);

// "2024-03-01", "2024-03-01T10:00:00Z", "2024-03-01T10:00:00.250+01:00".
// A date without a time is midnight UTC, or the day's last millisecond when
// `endOfDay` is set. Absent when the text is not such a date.
std::optional<Date> parseISODate(const std::string& text, bool endOfDay = false);

// The range of the --from and --to options (both inclusive, --to to the end
// of its day); absent, with the problem set, when one is not such a date.
std::optional<DateRange> rangeOptions(const Arguments& args, std::string& problem);

// The conversation with this key in the library's list; none when absent.
const Conversation* findConversation(const Library& library, const std::string& id);

// Milliseconds since 1970 for JSON output (0 when out of range).
int64_t unixMilliseconds(Date date);

}  // namespace quirewell::dev
