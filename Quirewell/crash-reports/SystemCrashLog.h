#pragma once
// Reading crash logs: a first line holding a JSON header, then one JSON body.
// `header` tells whose log it is and whether it records a crash; `report`
// builds the scrubbed CrashReport that gets sent. Stateless; no function throws.

#include <optional>
#include <string>
#include <string_view>

#include "core/base/Date.h"
#include "Quirewell/crash-reports/CrashReport.h"

namespace quirewell::SystemCrashLog {

struct Header {
    std::optional<std::string> bundleID;
    std::optional<std::string> processName;
    std::optional<Date> date;
    bool isCrash = false;

    friend bool operator==(const Header&, const Header&) = default;
};

// The header of a whole log (or of its first line); absent when the first line
// is not a JSON object.
std::optional<Header> header(std::string_view text);

// The report of a crash log; absent when it has no body, is not a crash, or its
// header or body is not a JSON object.
std::optional<CrashReport> report(std::string_view text, const std::string& app);

// "yyyy-MM-dd HH:mm:ss[.SS|.SSSS] Z", strictly; absent otherwise.
std::optional<Date> parseDate(std::string_view text);

}  // namespace quirewell::SystemCrashLog
