/*
 * Carries export settings between three forms: the value built by the full constructor, its JSON
 * text, and the value read back from that text. The constructor normalises what it is given, while
 * `fromJSON` fills the fields one by one and takes them as they were written. Writing goes through
 * `encoded`, reading through `Reader`, and both must agree on key names and number forms. The
 * enumerations turn into text and back through small tables indexed by their numeric value. The
 * application version is the one piece of shared state here and sits behind a mutex.
 */
#include "core/export/ExportOptions.h"

#include <cmath>
#include <mutex>

#include <nlohmann/json.hpp>

#include "core/base/Numeric.h"
#include "core/text/ExportText.h"
#include "core/store/Conversation.h"
#include "core/intl/Unicode.h"

namespace quirewell {

namespace {

// The index of a text in the table is the numeric value of its case, so "book" at index 1 becomes
// `Value` 1. The comparison is exact: "Book" matches nothing and gives none.
template <typename Enum, size_t N>
std::optional<Enum> caseNamed(const std::array<std::string_view, N>& raws, std::string_view raw) {
    for (size_t i = 0; i < N; ++i) {
        if (raws[i] == raw) return Enum(static_cast<typename Enum::Value>(i));
    }
    return std::nullopt;
}

// The order must follow `ExportLayout::Value`, because `raw()` indexes this table with the value.
// These texts are also what the JSON holds, so changing one makes options already written fail to
// decode with `badValue`.
constexpr std::array<std::string_view, 2> layoutRaws{"record", "book"};
// Same order rule as above, against `ExportFormat::Value`. `fileExtension()` returns these texts
// too, so they double as file extensions.
constexpr std::array<std::string_view, 3> formatRaws{"pdf", "html", "csv"};

}  // namespace

std::optional<ExportLayout> ExportLayout::fromRaw(std::string_view raw) { return caseNamed<ExportLayout>(layoutRaws, raw); }
std::string_view ExportLayout::raw() const { return layoutRaws[value_]; }

std::optional<ExportFormat> ExportFormat::fromRaw(std::string_view raw) { return caseNamed<ExportFormat>(formatRaws, raw); }
std::string_view ExportFormat::raw() const { return formatRaws[value_]; }

namespace {

// Seconds since 1970 to whole milliseconds, halves away from zero.
Date roundedToMilliseconds(Date date) {
    // For example, 12.3456 s is 12345.6 ms and becomes 12346 ms. A time with no 64-bit millisecond
    // count is kept unrounded.
    const auto ms = Numeric::roundToInt64(date.unixSeconds() * 1000.0);
    return ms ? Date::fromUnixMilliseconds(*ms) : date;
}

// Strips the ends and folds a blank title into an absent one, so " Our Year\n" becomes "Our Year"
// and "  " becomes none.
std::optional<std::string> trimmedTitle(std::optional<std::string> title) {
    if (!title) return std::nullopt;
    std::string trimmed = Unicode::trimmingWhiteSpaceAndNewlines(*title);
    if (trimmed.empty()) return std::nullopt;
    return trimmed;
}

}  // namespace

// Keeps only the identifiers of the zone and the locale; `timeZone()`, `locale()` and `words()`
// build the objects again from them. The language is settled here from the locale argument, so
// options made this way always carry one, unlike decoded options, where it may be absent.
ExportOptions::ExportOptions(ExportLayout layout_, Paper paper_, const TimeZone& timeZone_, const Locale& locale_,
                             std::optional<ExportLanguage> language_, std::string meName_, bool includeAttachments_,
                             std::optional<int64_t> messageLimit_, Date exportedAt_, std::string appVersion_,
                             std::optional<int64_t> edition_, std::optional<std::string> title_,
                             std::optional<std::string> coverPhoto_)
    : layout(layout_),
      paper(paper_),
      timeZoneID(timeZone_.identifier()),
      localeID(locale_.identifier()),
      meName(std::move(meName_)),
      includeAttachments(includeAttachments_),
      messageLimit(messageLimit_),
      exportedAt(roundedToMilliseconds(exportedAt_)),
      appVersion(std::move(appVersion_)),
      language(language_ ? *language_ : ExportLanguage(locale_)),
      edition(edition_),
      title(trimmedTitle(std::move(title_))),
      coverPhoto(std::move(coverPhoto_)) {}

TimeZone ExportOptions::timeZone() const { return TimeZone::namedOrCurrent(timeZoneID); }

Locale ExportOptions::locale() const { return Locale(localeID); }

// A missing edition counts as 1, in line with `plainPages()` and `namesSite()`, which are both
// false without one.
ExportText ExportOptions::words() const { return ExportText(wordsLanguage(), Locale(localeID), edition.value_or(1)); }

std::string ExportOptions::me() const { return words().me(meName); }

namespace {

// Guards `bundleShortVersion`; both accessors below must hold it for the whole read or write.
std::mutex versionMutex;
std::optional<std::string> bundleShortVersion;

}  // namespace

// Returns a copy made under the lock, so a later `setBundleShortVersion` does not change a text
// already handed out.
std::string ExportOptions::currentAppVersion() {
    std::lock_guard lock(versionMutex);
    return bundleShortVersion.value_or("1.0");
}

// Passing none clears the version, and `currentAppVersion` goes back to "1.0".
void ExportOptions::setBundleShortVersion(std::optional<std::string> version) {
    std::lock_guard lock(versionMutex);
    bundleShortVersion = std::move(version);
}

// The message is composed here so that `what()`, which is noexcept, only has to return a pointer
// into it. The text must use `key` and not `keyName`, which has already been moved from.
ExportOptions::Failure::Failure(Kind k, std::string keyName) : kind(k), key(std::move(keyName)) {
    switch (kind) {
        case Kind::malformed: message = "the export options are not a JSON object"; break;
        case Kind::missingKey: message = "the export options lack \"" + key + "\""; break;
        case Kind::wrongType: message = "the export options' \"" + key + "\" has the wrong type"; break;
        case Kind::badValue: message = "the export options' \"" + key + "\" has an unknown value"; break;
    }
}

namespace {

// One body serves both key orders: `nlohmann::json` sorts its keys, while `ordered_json` keeps
// them as inserted. The sequence of assignments is therefore the output order for
// `KeyOrder::fields`, and moving one changes the bytes written.
template <typename Json>
Json encoded(const ExportOptions& options) {
    Json object = Json::object();
    object["layout"] = options.layout.raw();
    object["paper"] = options.paper.raw();
    object["timeZoneID"] = options.timeZoneID;
    object["localeID"] = options.localeID;
    object["meName"] = options.meName;
    object["includeAttachments"] = options.includeAttachments;
    // Absent optionals are skipped and not written as null, though `Reader::value` treats both
    // alike.
    if (options.messageLimit) object["messageLimit"] = *options.messageLimit;
    // Whole milliseconds as an integer, never "1709285400000.0".
    if (auto ms = options.exportedAt.unixMilliseconds()) {
        object["exportedAt"] = *ms;
    } else {
        // Taken only when the date gives no 64-bit millisecond count; `Reader::date` accepts any
        // JSON number, so it reads this form as well.
        object["exportedAt"] = options.exportedAt.unixSeconds() * 1000.0;
    }
    object["appVersion"] = options.appVersion;
    if (options.language) object["language"] = options.language->raw();
    if (options.edition) object["edition"] = *options.edition;
    if (options.title) object["title"] = *options.title;
    if (options.coverPhoto) object["coverPhoto"] = *options.coverPhoto;
    return object;
}

using Json = nlohmann::json;
using Kind = ExportOptions::Failure::Kind;

// Typed access to one JSON object, turning each mismatch into a `Failure` that names the key. It
// holds a reference, so the object must outlive the reader.
class Reader {
public:
    explicit Reader(const Json& object) : object_(object) {}

    // A present, non-null value, or null when the key is optional and absent.
    const Json* value(const char* key, bool required) const {
        auto found = object_.find(key);
        if (found == object_.end() || found->is_null()) {
            if (required) throw ExportOptions::Failure(Kind::missingKey, key);
            return nullptr;
        }
        // Points into the object itself and stays valid only as long as that object does.
        return &*found;
    }

    // With `required` true the result always holds a text, since a missing key throws instead.
    // `fromJSON` relies on this when it dereferences.
    std::optional<std::string> text(const char* key, bool required = true) const {
        const Json* v = value(key, required);
        if (!v) return std::nullopt;
        if (!v->is_string()) throw ExportOptions::Failure(Kind::wrongType, key);
        return v->get<std::string>();
    }

    std::optional<int64_t> integer(const char* key) const {
        const Json* v = value(key, false);
        if (!v) return std::nullopt;
        // This test must come before `is_number_integer()`, which is true for unsigned numbers as
        // well. Without the range check, 9223372036854775808 would turn negative in the cast.
        if (v->is_number_unsigned()) {
            const auto u = v->get<uint64_t>();
            if (u > static_cast<uint64_t>(INT64_MAX)) throw ExportOptions::Failure(Kind::wrongType, key);
            return static_cast<int64_t>(u);
        }
        if (v->is_number_integer()) return v->get<int64_t>();
        if (v->is_number_float()) {
            const double d = v->get<double>();
            // A float is accepted only when it is whole: 50.0 gives 50, while 50.5 truncates to
            // 50, differs from the original and ends in `wrongType`.
            const auto whole = Numeric::truncateTo<int64_t>(d);
            if (whole && static_cast<double>(*whole) == d) return whole;
        }
        throw ExportOptions::Failure(Kind::wrongType, key);
    }

    // Separates two faults: a value that is not a string is `wrongType`, a string that names no
    // case is `badValue`. The second applies to optional keys too, so an unknown language is
    // refused and not taken as absent.
    template <typename Enum>
    std::optional<Enum> enumeration(const char* key, bool required = true) const {
        const auto raw = text(key, required);
        if (!raw) return std::nullopt;
        auto value = Enum::fromRaw(*raw);
        if (!value) throw ExportOptions::Failure(Kind::badValue, key);
        return value;
    }

    bool boolean(const char* key) const {
        const Json* v = value(key, true);
        // No null check is needed, because `value` throws for a missing required key. Numbers and
        // texts such as 1 or "true" are not converted.
        if (!v->is_boolean()) throw ExportOptions::Failure(Kind::wrongType, key);
        return v->get<bool>();
    }

    // Milliseconds to seconds without rounding: 1500 gives 1.5 s. Whole milliseconds pass through
    // the double exactly up to 2^53.
    Date date(const char* key) const {
        const Json* v = value(key, true);
        if (!v->is_number()) throw ExportOptions::Failure(Kind::wrongType, key);
        return Date::fromUnixSeconds(v->get<double>() / 1000.0);
    }

private:
    const Json& object_;
};

}  // namespace

std::string ExportOptions::json(KeyOrder order) const {
    // By default `dump` throws on text that is not valid UTF-8; with this handler the bad bytes
    // become U+FFFD and the options can still be written.
    constexpr auto replace = nlohmann::json::error_handler_t::replace;
    if (order == KeyOrder::sorted) return encoded<nlohmann::json>(*this).dump(-1, ' ', false, replace);
    return encoded<nlohmann::ordered_json>(*this).dump(-1, ' ', false, replace);
}

ExportOptions ExportOptions::fromJSON(std::string_view json) {
    // The last argument turns parse exceptions off, so bad syntax comes back as a discarded value
    // and is reported as `malformed`, like a JSON value that is not an object.
    const Json object = Json::parse(json.begin(), json.end(), nullptr, false);
    if (object.is_discarded() || !object.is_object()) throw Failure(Kind::malformed, "");
    const Reader read(object);
    // Starts from the default constructor on purpose of exactness: the full constructor would fill
    // in a language, trim the title and round the time, and the result could differ from what was
    // stored. Keys are read in this order, so the first bad one is the one reported.
    ExportOptions options;
    options.layout = *read.enumeration<ExportLayout>("layout");
    options.paper = *read.enumeration<Paper>("paper");
    options.timeZoneID = *read.text("timeZoneID");
    options.localeID = *read.text("localeID");
    options.meName = *read.text("meName");
    options.includeAttachments = read.boolean("includeAttachments");
    options.messageLimit = read.integer("messageLimit");
    options.exportedAt = read.date("exportedAt");
    options.appVersion = *read.text("appVersion");
    options.language = read.enumeration<ExportLanguage>("language", false);
    options.edition = read.integer("edition");
    options.title = read.text("title", false);
    options.coverPhoto = read.text("coverPhoto", false);
    return options;
}

namespace {

bool equalTexts(const std::optional<std::string>& a, const std::optional<std::string>& b) {
    return canonicallyEqual(a, b);
}

}  // namespace

// Texts go through `canonicallyEqual` and not a byte comparison; the other fields must match as
// they stand. An absent optional differs from a present one, so options without a language are not
// equal to options with `en`, although `wordsLanguage()` is the same for both.
bool ExportOptions::operator==(const ExportOptions& other) const {
    return layout == other.layout && paper == other.paper &&
           canonicallyEqual(timeZoneID, other.timeZoneID) && canonicallyEqual(localeID, other.localeID) &&
           canonicallyEqual(meName, other.meName) && includeAttachments == other.includeAttachments &&
           messageLimit == other.messageLimit && exportedAt == other.exportedAt &&
           canonicallyEqual(appVersion, other.appVersion) && language == other.language &&
           edition == other.edition && equalTexts(title, other.title) && equalTexts(coverPhoto, other.coverPhoto);
}

}  // namespace quirewell
