#pragma once
// ExportOptions: the one value that tells every exporter how to write a
// conversation, and the small enumerations the exporters share. Its JSON form
// is kept inside every PDF's verification record, and a verification renders
// again with exactly the decoded options, so encoding and decoding are strict.

#include <array>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/Date.h"
#include "core/export/Paper.h"
#include "core/intl/Locale.h"
#include "core/text/ExportLanguage.h"
#include "core/text/ExportText.h"
#include "core/tz/TimeZone.h"

namespace quirewell {

class ExportLayout {
public:
    enum Value : uint8_t { record, book };
    static constexpr std::array<Value, 2> allCases{record, book};

    constexpr ExportLayout(Value value) : value_(value) {}
    constexpr operator Value() const { return value_; }
    static std::optional<ExportLayout> fromRaw(std::string_view raw);
    std::string_view raw() const;

private:
    Value value_;
};

class ExportFormat {
public:
    enum Value : uint8_t { pdf, html, csv };
    static constexpr std::array<Value, 3> allCases{pdf, html, csv};

    constexpr ExportFormat(Value value) : value_(value) {}
    constexpr operator Value() const { return value_; }
    static std::optional<ExportFormat> fromRaw(std::string_view raw);
    std::string_view raw() const;
    std::string_view fileExtension() const { return raw(); }

private:
    Value value_;
};

struct ExportOptions {
    ExportLayout layout = ExportLayout::record;
    Paper paper = Paper::letter;
    std::string timeZoneID;
    std::string localeID;
    std::string meName;  // as stored in the settings, may be blank
    bool includeAttachments = true;
    std::optional<int64_t> messageLimit;  // only the newest N messages of the range
    Date exportedAt;                      // whole milliseconds when made here
    std::string appVersion;
    std::optional<ExportLanguage> language;  // absent: English words
    std::optional<int64_t> edition;          // absent: the first edition
    std::optional<std::string> title;        // book layout; never empty when made here
    std::optional<std::string> coverPhoto;   // book layout; attachment GUID or noCoverPhoto

    static constexpr int64_t currentEdition = 3;
    static constexpr std::string_view noCoverPhoto = "none";

    ExportOptions() = default;
    // An absent language is taken from the locale, the time is cut to whole
    // milliseconds and a blank title becomes absent.
    ExportOptions(ExportLayout layout, Paper paper, const TimeZone& timeZone, const Locale& locale,
                  std::optional<ExportLanguage> language, std::string meName, bool includeAttachments,
                  std::optional<int64_t> messageLimit, Date exportedAt, std::string appVersion,
                  std::optional<int64_t> edition, std::optional<std::string> title,
                  std::optional<std::string> coverPhoto);

    // Derived on every read, never encoded.
    TimeZone timeZone() const;  // the current zone when timeZoneID names none
    Locale locale() const;
    ExportLanguage wordsLanguage() const { return language.value_or(ExportLanguage::en); }
    // The export's words: its language (English when it carries none) in its locale.
    ExportText words() const;
    std::string me() const;
    bool plainPages() const { return edition && *edition >= 2; }
    bool namesSite() const { return edition && *edition >= 3; }

    // The application's short version; "1.0" until the application has set one.
    static std::string currentAppVersion();
    static void setBundleShortVersion(std::optional<std::string> version);

    struct Failure : std::exception {
        enum class Kind { malformed, missingKey, wrongType, badValue };
        Kind kind;
        std::string key;
        std::string message;
        Failure(Kind k, std::string keyName);
        const char* what() const noexcept override { return message.c_str(); }
    };

    enum class KeyOrder { fields, sorted };
    // One compact JSON object; exportedAt as whole milliseconds since 1970, absent
    // optionals left out.
    std::string json(KeyOrder order = KeyOrder::fields) const;
    // Throws Failure for a missing required key, a wrong JSON type or an unknown
    // enumeration text; keys that name no field are ignored, null means absent.
    static ExportOptions fromJSON(std::string_view json);

    bool operator==(const ExportOptions& other) const;
};

}  // namespace quirewell

template <>
struct std::hash<quirewell::ExportLayout> {
    size_t operator()(quirewell::ExportLayout layout) const { return static_cast<size_t>(layout); }
};
template <>
struct std::hash<quirewell::ExportFormat> {
    size_t operator()(quirewell::ExportFormat format) const { return static_cast<size_t>(format); }
};
