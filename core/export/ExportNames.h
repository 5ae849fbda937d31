#pragma once
// The names of export files: "Messages with" the conversation's title and the
// dates of its first and last message, with the characters a file name must
// not hold made "-", numbered " 2", " 3" … where a name is taken.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/base/Date.h"
#include "core/export/ExportOptions.h"
#include "core/library/MessageThread.h"
#include "core/tz/TimeZone.h"

namespace quirewell {

class ExportText;

namespace ExportNames {

// The longest file name, in bytes, on the file systems we write to.
inline constexpr size_t maxNameBytes = 255;
// What a name leaves room for: the batch number (" NNN") and the extension.
inline constexpr size_t reservedBytes = 4 + 4;

// The tabs and space separators at both ends go; then / : \ ? % * | " < > and
// the control characters U+0000–U+001F and U+007F each become "-". When the
// text is longer than `maxBytes`, it is cut after its last whole character
// that fits (and the blanks before the cut go too).
std::string safeName(std::string_view text, size_t maxBytes = SIZE_MAX);

// The date as yyyy-MM-dd in the zone: Gregorian years and ASCII digits,
// whatever the locale.
std::string fileDate(Date date, const TimeZone& zone);

// "Messages with TITLE (FIRST to LAST)" in the interface's words, or without
// the dates for a thread with no messages; the title is cut so that the name
// and `reservedBytes` fit in `maxNameBytes`.
std::string fileName(const MessageThread& thread, const TimeZone& zone, const ExportText& words);

// ".pdf", ".csv", or nothing for HTML, which is a folder.
std::string_view extension(ExportFormat format);

// The save panel's default: the file name and its extension.
std::string suggestedName(const MessageThread& thread, ExportFormat format, const TimeZone& zone,
                          const ExportText& words);

// The name with its extension; from 2 on, " k" comes before the extension.
std::string numbered(std::string_view name, ExportFormat format, int64_t k);

}  // namespace ExportNames
}  // namespace quirewell
