/*
 * Turns a data folder into a Library and command-line text into the dates and conversations that
 * the commands work with. A command typically checks its range with rangeOptions, which parses
 * each end through parseISODate, then opens the library and looks up conversations in it by ID.
 * The date parser works by fixed character positions and does its arithmetic in UTC, so the
 * machine's time zone has no influence on it. Pointers from findConversation refer to the
 * library's own list and not to copies.
 */
#include "tools/DataFolder.h"

#include <cstdio>
#include <ctime>

#include "core/store/ContactsBook.h"
#include "core/store/MessagesDatabase.h"
#include "core/store/StoreFolder.h"

namespace quirewell::dev {
namespace fs = std::filesystem;

// The contacts book is created in any case and loaded only when the folder has a contacts path.
// Without one, the library gets a book into which nothing was loaded.
std::unique_ptr<Library> openLibrary(const fs::path& dataFolder) {
    const StoreFolder stores = StoreFolder::at(dataFolder);
    auto database = std::make_shared<MessagesDatabase>(stores.messages);
    auto contacts = std::make_shared<ContactsBook>();
    if (!stores.contacts.empty()) contacts->load(stores.contacts);
    return std::make_unique<Library>(database, contacts);
}

namespace {

// Reads exactly count digits and checks the bounds itself, building the number from the left:
// "2024" goes 2, 20, 202, 2024. On failure out may be untouched or hold a partial number, so
// callers use it only after true.
bool digitsAt(const std::string& s, size_t at, size_t count, int& out) {
    if (at + count > s.size()) return false;
    out = 0;
    for (size_t i = at; i < at + count; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        out = out * 10 + (s[i] - '0');
    }
    return true;
}

// month must be 1 to 12, since it indexes the table. By the leap rule 2024 and 2000 give February
// 29 days, while 1900 gives 28.
int daysInMonth(int year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

}  // namespace

std::optional<Date> parseISODate(const std::string& s, bool endOfDay) {
    int year, month, day, hour = 0, minute = 0, second = 0;
    // The order of the tests matters: the length is checked before s[4] and s[7] are read.
    if (!digitsAt(s, 0, 4, year) || s.size() < 10 || s[4] != '-' || !digitsAt(s, 5, 2, month) || s[7] != '-' ||
        !digitsAt(s, 8, 2, day))
        return std::nullopt;
    // The month is tested first because daysInMonth indexes its table with it.
    if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month)) return std::nullopt;
    double fraction = 0;
    int offsetSeconds = 0;
    bool dateOnly = s.size() == 10;
    if (!dateOnly) {
        if ((s[10] != 'T' && s[10] != ' ') || !digitsAt(s, 11, 2, hour) || s.size() < 16 || s[13] != ':' ||
            !digitsAt(s, 14, 2, minute))
            return std::nullopt;
        size_t i = 16;
        if (i < s.size() && s[i] == ':') {
            if (!digitsAt(s, i + 1, 2, second)) return std::nullopt;
            i += 3;
            if (i < s.size() && s[i] == '.') {
                double scale = 0.1;
                // Each digit weighs a tenth of the one before, so ".250" adds 0.2, 0.05 and 0. Any
                // number of digits is accepted.
                for (++i; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i, scale /= 10) fraction += (s[i] - '0') * scale;
            }
        }
        // A time with neither Z nor an offset keeps an offset of 0 and so counts as UTC.
        if (i < s.size() && s[i] == 'Z') {
            ++i;
        } else if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
            int oh, om;
            if (!digitsAt(s, i + 1, 2, oh) || i + 3 >= s.size() || s[i + 3] != ':' || !digitsAt(s, i + 4, 2, om) ||
                oh > 23 || om > 59)
                return std::nullopt;
            // An offset east of Greenwich is positive and is subtracted below: 10:00 at +01:00
            // gives 3600 seconds and becomes 09:00 UTC.
            offsetSeconds = (s[i] == '-' ? -1 : 1) * (oh * 3600 + om * 60);
            i += 6;
        }
        // Any text left over makes the whole date invalid. A second of 60 is refused as well.
        if (i != s.size() || hour > 23 || minute > 59 || second > 59) return std::nullopt;
    }
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // timegm reads the fields as UTC, where mktime would apply the machine's time zone.
    const time_t unix = timegm(&tm);
    double seconds = static_cast<double>(unix) - offsetSeconds + fraction;
    // "2024-03-01" as an end becomes 23:59:59.999 of that day. Text that carries a time is left as
    // given.
    if (dateOnly && endOfDay) seconds += 86400.0 - 0.001;
    return Date::fromUnixSeconds(seconds);
}

std::optional<DateRange> rangeOptions(const Arguments& args, std::string& problem) {
    DateRange range;
    if (auto from = args.option("--from")) {
        range.start = parseISODate(*from);
        // The comma expression sets problem and then yields nullopt as the return value.
        if (!range.start) return problem = "--from is not an ISO 8601 date: " + *from, std::nullopt;
    }
    if (auto to = args.option("--to")) {
        range.end = parseISODate(*to, true);
        if (!range.end) return problem = "--to is not an ISO 8601 date: " + *to, std::nullopt;
    }
    return range;
}

// A linear search for an exact match. The result points into the library's list, so it must not be
// used after the library is gone.
const Conversation* findConversation(const Library& library, const std::string& id) {
    for (const Conversation& c : *library.conversations())
        if (c.id == id) return &c;
    return nullptr;
}

int64_t unixMilliseconds(Date date) { return date.unixMilliseconds().value_or(0); }

}  // namespace quirewell::dev
