// quirewell-dev export DIR ID --format csv|html [--lang en|es|pt] [--locale L]
// [--tz Z] [--from ISO] [--to ISO] --out PATH: writes one export and prints its facts.

#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>

#include "core/export/AttachmentMedia.h"
#include "core/export/CSVExporter.h"
#include "core/export/Fingerprint.h"
#include "core/export/HTMLExporter.h"
#include "tools/DataFolder.h"
#include "tools/DevCommand.h"

namespace quirewell::dev {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

constexpr const char* usage =
    "usage: export DIR ID --format csv|html [--lang en|es|pt] [--locale L] [--tz Z] [--from ISO] [--to ISO] --out PATH";

// What one format's writer reports beside the common facts.
struct Written {
    fs::path hashed;  // the file whose SHA-256 is printed
    Json extra = Json::object();
};

using Writer = std::function<Written(const MessageThread&, const ExportOptions&, const fs::path& out)>;

// Written beside the target and renamed over it, so a failed export leaves no half file.
void writeAtomically(const fs::path& target, const std::string& bytes) {
    const fs::path temporary = target.string() + ".partial-" + std::to_string(::getpid());
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        file.close();
        if (!file) {
            std::error_code ignored;
            fs::remove(temporary, ignored);
            throw fs::filesystem_error("cannot write", target, std::make_error_code(std::errc::io_error));
        }
    }
    fs::rename(temporary, target);
}

Written writeCSV(const MessageThread& thread, const ExportOptions& options, const fs::path& out) {
    writeAtomically(out, CSVExporter::exportThread(thread, options, AttachmentMedia::shared()));
    return {out};
}

Written writeHTML(const MessageThread& thread, const ExportOptions& options, const fs::path& out) {
    const HTMLExporter::Result result = HTMLExporter::exportThread(thread, options, out, AttachmentMedia::shared());
    uintmax_t folderBytes = 0;
    for (const auto& entry : fs::recursive_directory_iterator(out))
        if (entry.is_regular_file()) folderBytes += entry.file_size();
    return {result.index, Json{{"files", result.files}, {"folderBytes", folderBytes}}};
}

const std::map<std::string, Writer>& writers() {
    static const std::map<std::string, Writer> all = {{"csv", writeCSV}, {"html", writeHTML}};
    return all;
}

std::optional<ExportOptions> makeOptions(const Arguments& args, std::string& problem) {
    std::optional<ExportLanguage> language;
    if (auto raw = args.option("--lang")) {
        language = ExportLanguage::fromRaw(*raw);
        if (!language) return problem = "--lang must be en, es or pt", std::nullopt;
    }
    const Locale locale = args.option("--locale") ? Locale(*args.option("--locale")) : Locale::current();
    TimeZone zone = TimeZone::current();
    if (auto raw = args.option("--tz")) {
        auto named = TimeZone::named(*raw);
        if (!named) return problem = "--tz names no time zone: " + *raw, std::nullopt;
        zone = *named;
    }
    const auto now = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    return ExportOptions(ExportLayout::record, Paper::forCurrentRegion(), zone, locale, language, "", true,
                         std::nullopt, Date::fromUnixSeconds(now), ExportOptions::currentAppVersion(),
                         ExportOptions::currentEdition, std::nullopt, std::nullopt);
}

int exportCommand(const std::vector<std::string>& raw) {
    Arguments args(raw);
    if (args.positional().size() != 2 || !args.errors().empty()) return usageError(usage);
    const auto format = args.option("--format");
    const auto out = args.option("--out");
    if (!format || !out) return usageError(usage);
    const auto writer = writers().find(*format);
    if (writer == writers().end()) return usageError("--format must be csv or html");
    std::string problem;
    const auto range = rangeOptions(args, problem);
    if (!range) return usageError(problem);
    const auto options = makeOptions(args, problem);
    if (!options) return usageError(problem);

    const auto library = openLibrary(args.positional()[0]);
    const std::string& id = args.positional()[1];
    if (const Conversation* found = findConversation(*library, id)) {
        const Conversation& conversation = *found;
        const MessageThread thread = library->thread(conversation, *range);
        try {
            const Written written = writer->second(thread, *options, *out);
            Json facts{{"format", *format},
                       {"out", *out},
                       {"messages", thread.messages.size()},
                       {"bytes", fs::file_size(written.hashed)},
                       {"sha256", Fingerprint::file(written.hashed.string()).value_or("")},
                       {"fingerprint", Fingerprint::compute(thread, AttachmentMedia::shared()).hex}};
            facts.update(written.extra);
            std::cout << facts.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
            return 0;
        } catch (const fs::filesystem_error& error) {
            std::cerr << "quirewell-dev export: " << error.what() << "\n";
            return 1;
        }
    }
    std::cerr << "quirewell-dev export: no conversation " << id << "\n";
    return 1;
}

const DevCommandRegistration registration{{"export",
                                           "export DIR ID --format csv|html [--lang L] [--locale L] [--tz Z] "
                                           "[--from ISO] [--to ISO] --out PATH   write one export",
                                           exportCommand}};

}  // namespace
}  // namespace quirewell::dev
