// quirewell-dev summary FILE: the earlier versions and unsent parts of a
// message summary property list, as one JSON line.

#include <cmath>
#include <iostream>
#include <nlohmann/json.hpp>

#include "core/store/SummaryInfo.h"
#include "tools/DevCommand.h"
#include "tools/InputFile.h"

namespace quirewell::dev {
namespace {

// A file that cannot be read and one that does not parse both end with status 1 and a line on
// standard error, so standard output carries either the whole JSON line or nothing.
int summaryCommand(const std::vector<std::string>& raw) {
    Arguments args(raw);
    if (args.positional().size() != 1) return usageError("usage: summary FILE");
    std::string problem;
    const auto bytes = readInputFile(args.positional()[0], problem);
    if (!bytes) {
        std::cerr << "quirewell-dev: " << problem << "\n";
        return 1;
    }
    const auto summary = SummaryInfo::fromData(*bytes);
    if (!summary) {
        std::cerr << "not a summary property list\n";
        return 1;
    }
    // Made an array from the start, so a summary without earlier versions prints [] and not null.
    nlohmann::ordered_json versions = nlohmann::ordered_json::array();
    for (const EditVersion& version : summary->versions) {
        // The text is written for every version. The date is added only if present and finite,
        // since JSON has no way to write NaN or infinity.
        nlohmann::ordered_json entry{{"text", version.text}};
        // Seconds since 2001-01-01 UTC, as stored.
        if (version.date && std::isfinite(version.date->seconds)) entry["date"] = version.date->seconds;
        versions.push_back(std::move(entry));
    }
    std::cout << nlohmann::ordered_json{{"versions", versions}, {"unsent", nlohmann::ordered_json(summary->retractedParts)}}.dump() << "\n";
    return 0;
}

const DevCommandRegistration registration{
    {"summary", "summary FILE    the edit history and unsent parts of a summary-info plist", summaryCommand}};

}  // namespace
}  // namespace quirewell::dev
