// quirewell-dev export DIR ID --format pdf|csv|html [--layout record|book]
// [--lang en|es|pt] [--locale L] [--tz Z] [--paper letter|a4] [--from ISO]
// [--to ISO] [--me NAME] [--exported-at ISO] [--edition 1|2|3] [--title T]
// [--cover-photo GUID|none] --out PATH: writes one export and prints its facts.

#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <stdexcept>
#include <nlohmann/json.hpp>

#include "core/export/AttachmentMedia.h"
#include "core/export/CSVExporter.h"
#include "core/export/Fingerprint.h"
#include "core/export/HTMLExporter.h"
#include "core/pdf/PDFRenderer.h"
#include "tools/DataFolder.h"
#include "tools/DevCommand.h"

namespace quirewell::dev {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

constexpr const char* usage =
    "usage: export DIR ID --format pdf|csv|html [--layout record|book] [--lang en|es|pt] [--locale L] [--tz Z] "
    "[--paper letter|a4] [--from ISO] [--to ISO] [--me NAME] [--exported-at ISO] [--edition 1|2|3] [--title T] "
    "[--cover-photo GUID|none] --out PATH";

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

// A render that made no PDF is an error, never an empty file.
struct RenderFailed : std::runtime_error {
    using std::runtime_error::runtime_error;
};

Written writePDF(const MessageThread& thread, const ExportOptions& options, const fs::path& out) {
    const PDFRenderer::Output output =
        PDFRenderer::render(thread, options, std::nullopt, AttachmentMedia::shared());
    if (output.failed) throw RenderFailed("cannot write: no PDF could be made (" + output.failure + ")");
    writeAtomically(out, output.data);
    return {out, Json{{"pages", output.pages}}};
}

Written writeHTML(const MessageThread& thread, const ExportOptions& options, const fs::path& out) {
    const HTMLExporter::Result result = HTMLExporter::exportThread(thread, options, out, AttachmentMedia::shared());
    uintmax_t folderBytes = 0;
    for (const auto& entry : fs::recursive_directory_iterator(out))
        if (entry.is_regular_file()) folderBytes += entry.file_size();
    return {result.index, Json{{"files", result.files}, {"folderBytes", folderBytes}}};
}

const std::map<std::string, Writer>& writers() {
    static const std::map<std::string, Writer> all = {{"csv", writeCSV}, {"html", writeHTML}, {"pdf", writePDF}};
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
    ExportLayout layout = ExportLayout::record;
    if (auto raw = args.option("--layout")) {
        const auto named = ExportLayout::fromRaw(*raw);
        if (!named) return problem = "--layout must be record or book", std::nullopt;
        layout = *named;
    }
    Paper paper = Paper::forCurrentRegion();
    if (auto raw = args.option("--paper")) {
        const auto named = Paper::fromRaw(*raw);
        if (!named) return problem = "--paper must be letter or a4", std::nullopt;
        paper = *named;
    }
    const auto now = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    Date exportedAt = Date::fromUnixSeconds(now);
    if (auto raw = args.option("--exported-at")) {
        const auto parsed = parseISODate(*raw);
        if (!parsed) return problem = "--exported-at is not an ISO 8601 date: " + *raw, std::nullopt;
        exportedAt = *parsed;
    }
    int64_t edition = ExportOptions::currentEdition;
    if (auto raw = args.option("--edition")) {
        if (*raw != "1" && *raw != "2" && *raw != "3") return problem = "--edition must be 1, 2 or 3", std::nullopt;
        edition = std::stoi(*raw);
    }
    return ExportOptions(layout, paper, zone, locale, language, args.option("--me").value_or(""), true, std::nullopt,
                         exportedAt, ExportOptions::currentAppVersion(), edition, args.option("--title"),
                         args.option("--cover-photo"));
}

int exportCommand(const std::vector<std::string>& raw) {
    Arguments args(raw);
    if (args.positional().size() != 2 || !args.errors().empty()) return usageError(usage);
    const auto format = args.option("--format");
    const auto out = args.option("--out");
    if (!format || !out) return usageError(usage);
    const auto writer = writers().find(*format);
    if (writer == writers().end()) return usageError("--format must be pdf, csv or html");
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
        } catch (const RenderFailed& error) {
            std::cerr << "quirewell-dev export: " << error.what() << "\n";
            return 1;
        }
    }
    std::cerr << "quirewell-dev export: no conversation " << id << "\n";
    return 1;
}

const DevCommandRegistration registration{{"export",
                                           "export DIR ID --format pdf|csv|html [--layout record|book] [--lang L] "
                                           "[--locale L] [--tz Z] [--paper P] [--from ISO] [--to ISO] [--me NAME] "
                                           "[--exported-at ISO] [--edition N] [--title T] [--cover-photo G|none] "
                                           "--out PATH   write one export",
                                           exportCommand}};

}  // namespace
}  // namespace quirewell::dev
