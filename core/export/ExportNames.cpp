/*
 * Makes export names that fit the byte limit by shortening only the conversation's title. fileName
 * first builds the name with an empty title to measure the fixed words and dates, then gives
 * safeName what is left and builds the name again. suggestedName and numbered add the extension
 * afterwards, within the bytes held back for it.
 */
#include "core/export/ExportNames.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>

#include "core/base/CivilDate.h"
#include "core/base/Utf8.h"
#include "core/intl/Locale.h"
#include "core/intl/Unicode.h"
#include "core/text/ExportText.h"
#include "core/text/InterfaceStrings.h"

namespace quirewell::ExportNames {
namespace {

bool isUnsafe(char32_t c) {
    switch (c) {
        case '/': case ':': case '\\': case '?': case '%': case '*': case '|': case '"': case '<': case '>':
            return true;
        default:
            return c < 0x20 || c == 0x7F;
    }
}

// The first whole characters of the text that fit in `maxBytes`.
std::string cut(const std::string& text, size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    std::string kept;
    // Adding whole graphemes avoids splitting a letter from its accent or an emoji sequence in
    // two. With a limit of 3 bytes, "abé" takes 4 and becomes "ab"; if even the first character is
    // too long, the result is empty.
    for (const std::string& character : Unicode::graphemes(text)) {
        if (kept.size() + character.size() > maxBytes) break;
        kept += character;
    }
    return kept;
}

}  // namespace

std::string safeName(std::string_view text, size_t maxBytes) {
    // Blanks at the ends go first, so that end tabs are not kept as "-".
    const std::string trimmed = Unicode::trimmingHorizontalSpace(text);
    std::string replaced;
    replaced.reserve(trimmed.size());
    for (size_t i = 0; i < trimmed.size();) {
        const size_t start = i;
        // decodeOne moves `i` past the character, so the bytes from `start` to `i` are copied
        // unchanged.
        const char32_t c = Utf8::decodeOne(trimmed, i);
        if (isUnsafe(c))
            replaced += '-';
        else
            replaced.append(trimmed, start, i - start);
    }
    if (replaced.size() <= maxBytes) return replaced;
    return Unicode::trimmingHorizontalSpace(cut(replaced, maxBytes));
}

std::string fileDate(Date date, const TimeZone& zone) {
    const double local = date.unixSeconds() + static_cast<double>(zone.offsetAt(date).milliseconds) / 1000.0;
    // Rounding down matters before 1970: 3600 seconds in a zone five hours west is −14400 local,
    // which must give day −1, 1969-12-31, and not day 0.
    const auto days = static_cast<int64_t>(std::floor(local / 86400.0));
    const CivilDate civil = civilFromDays(days);
    char text[32];
    std::snprintf(text, sizeof text, "%04" PRId64 "-%02d-%02d", civil.year, civil.month, civil.day);
    return text;
}

std::string fileName(const MessageThread& thread, const TimeZone& zone, const ExportText& words) {
    const std::string_view localization = words.language.raw();
    const auto first = thread.firstDate();
    const auto last = thread.lastDate();
    auto name = [&](const std::string& title) {
        const std::string with = InterfaceStrings::format("Messages with %@", localization, {title});
        if (!first || !last) return with;
        return InterfaceStrings::format("%@ (%@ to %@)", localization,
                                        {with, fileDate(*first, zone), fileDate(*last, zone)});
    };
    // The frame is measured in the interface's language, since its words differ in length. In
    // English with two dates it takes 41 bytes, which leaves 247 − 41 = 206 for the title. A frame
    // that uses up the budget leaves 0, not a wrapped-around huge number.
    const std::string frame = name("");
    const size_t budget = maxNameBytes - reservedBytes;
    const size_t titleBytes = frame.size() < budget ? budget - frame.size() : 0;
    return name(safeName(thread.conversation.title(words), titleBytes));
}

std::string_view extension(ExportFormat format) {
    switch (format) {
        case ExportFormat::pdf: return ".pdf";
        case ExportFormat::csv: return ".csv";
        case ExportFormat::html: return "";
    }
    return "";
}

std::string suggestedName(const MessageThread& thread, ExportFormat format, const TimeZone& zone,
                          const ExportText& words) {
    return fileName(thread, zone, words) + std::string(extension(format));
}

std::string numbered(std::string_view name, ExportFormat format, int64_t k) {
    std::string out(name);
    // The first name carries no number, so 1 gives "Name.csv" and 2 gives "Name 2.csv".
    if (k >= 2) out += " " + std::to_string(k);
    return out + std::string(extension(format));
}

}  // namespace quirewell::ExportNames
