// quirewell-dev export DIR ID --format pdf|csv|html [--layout record|book]
// [--lang en|es|pt] [--locale L] [--tz Z] [--paper letter|a4] [--from ISO]
// [--to ISO] [--me NAME] [--exported-at ISO] [--edition 1|2|3] [--title T]
// [--cover-photo GUID|none] [--threads N] --out PATH: writes one export and
// prints its facts.

#include <chrono>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <stdexcept>
#include <nlohmann/json.hpp>

#include "core/base/Sha256.h"
#include "core/export/AttachmentMedia.h"
#include "core/export/Fingerprint.h"
#include "core/pdf/ExportJob.h"
#include "tools/DataFolder.h"
#include "tools/DevCommand.h"

namespace quirewell::dev {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

constexpr const char* usage =
    "usage: export DIR ID --format pdf|csv|html [--layout record|book] [--lang en|es|pt] [--locale L] [--tz Z] "
    "[--paper letter|a4] [--from ISO] [--to ISO] [--me NAME] [--exported-at ISO] [--edition 1|2|3] [--title T] "
    "[--cover-photo GUID|none] [--threads N] [--no-sync] --out PATH";

// Without --locale, dates and numbers speak the words' language: the current
// locale's when it speaks it, else the language's own (Latin American Spanish,
// Brazilian Portuguese).
Locale localeSpeaking(ExportLanguage language) {
    // With --lang es, a current locale of es_MX is kept because it already speaks Spanish, while
    // en_US is replaced by es_419.
    const Locale current = Locale::current();
    if (ExportLanguage(current) == language) return current;
    switch (language) {
        case ExportLanguage::es: return Locale("es_419");
        case ExportLanguage::pt: return Locale("pt_BR");
        default: return Locale("en_US");
    }
}

// Starts each setting from a default and replaces it when its option is given. The first bad value
// ends the work, so an absent result comes with problem set to that one message.
std::optional<ExportOptions> makeOptions(const Arguments& args, std::string& problem) {
    // Stays unset without --lang and is handed on that way, so ExportOptions can tell a chosen
    // language from none.
    std::optional<ExportLanguage> language;
    if (auto raw = args.option("--lang")) {
        language = ExportLanguage::fromRaw(*raw);
        if (!language) return problem = "--lang must be en, es or pt", std::nullopt;
    }
    // An explicit --locale wins even beside --lang: "--lang pt --locale de_DE" keeps pt as the
    // language and de_DE as the locale. Only without --locale does the language pick the locale,
    // and without either the current one is used.
    const Locale locale = args.option("--locale") ? Locale(*args.option("--locale"))
                          : language            ? localeSpeaking(*language)
                                                : Locale::current();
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
    // The default paper depends on the current region, so the same command can give different
    // pages on two machines unless --paper is given.
    Paper paper = Paper::forCurrentRegion();
    if (auto raw = args.option("--paper")) {
        const auto named = Paper::fromRaw(*raw);
        if (!named) return problem = "--paper must be letter or a4", std::nullopt;
        paper = *named;
    }
    const auto now = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    Date exportedAt = Date::fromUnixSeconds(now);
    if (auto raw = args.option("--exported-at")) {
        // Parsed without the end-of-day setting, so a date alone means midnight UTC, whatever --tz
        // says.
        const auto parsed = parseISODate(*raw);
        if (!parsed) return problem = "--exported-at is not an ISO 8601 date: " + *raw, std::nullopt;
        exportedAt = *parsed;
    }
    int64_t edition = ExportOptions::currentEdition;
    if (auto raw = args.option("--edition")) {
        // Comparing the text before converting means std::stoi sees a single known digit and
        // cannot throw. It also refuses spellings such as "01" or "2x", which std::stoi would
        // accept.
        if (*raw != "1" && *raw != "2" && *raw != "3") return problem = "--edition must be 1, 2 or 3", std::nullopt;
        edition = std::stoi(*raw);
    }
    // The arguments are matched by position, so their order must follow the constructor. The title
    // and cover photo go through as typed, "none" included, and stay absent when not given.
    return ExportOptions(layout, paper, zone, locale, language, args.option("--me").value_or(""), true, std::nullopt,
                         exportedAt, ExportOptions::currentAppVersion(), edition, args.option("--title"),
                         args.option("--cover-photo"));
}

// All options are parsed before the library is opened, so a bad one costs no store access and
// returns usageError's code 2. An unknown conversation returns 1.
int exportCommand(const std::vector<std::string>& raw) {
    Arguments args(raw, {"--no-sync"});
    // Exactly one conversation per run: DIR and ID, nothing more. An option that lacks its value
    // shows up in errors() and ends here too.
    if (args.positional().size() != 2 || !args.errors().empty()) return usageError(usage);
    const auto formatName = args.option("--format");
    const auto out = args.option("--out");
    if (!formatName || !out) return usageError(usage);
    const auto format = ExportFormat::fromRaw(*formatName);
    if (!format) return usageError("--format must be pdf, csv or html");
    std::string problem;
    const auto range = rangeOptions(args, problem);
    if (!range) return usageError(problem);
    const auto options = makeOptions(args, problem);
    if (!options) return usageError(problem);
    // An absent result means that N was no count. Leaving --threads out is not an error and gives
    // 0.
    const auto threads = threadsOption(args, problem);
    if (!threads) return usageError(problem);

    const auto library = openLibrary(args.positional()[0]);
    const std::string& id = args.positional()[1];
    const Conversation* found = findConversation(*library, id);
    if (!found) {
        std::cerr << "quirewell-dev export: no conversation " << id << "\n";
        return 1;
    }
    // The date range is applied here, when the messages are read, and is not part of the options.
    // The same thread then serves both the export and the fingerprint below, so the two describe
    // the same messages.
    const MessageThread thread = library->thread(*found, *range);
    // The store's places must be set before the write, which receives them through run. Durability
    // changes only with --no-sync, while the thread count is always passed on.
    ExportJob::Run run;
    run.storePlaces = library->storePlaces();
    if (args.flag("--no-sync")) run.durability = ExportFiles::Durability::unsynced;
    run.threads = *threads;
    const ExportJob::Exported exported = ExportJob::write(thread, *format, *options, *out, AttachmentMedia::shared(), run);
    // The size is read from the written file itself. The hash is the one the export reports, if it
    // has one; otherwise the file is read again to compute it, and if that fails too the value is
    // an empty string.
    Json facts{{"format", *formatName},
               {"out", *out},
               {"messages", exported.messages},
               {"bytes", fs::file_size(exported.url)},
               {"sha256", exported.fileSHA256 ? *exported.fileSHA256 : Sha256::fileHex(exported.url).value_or("")},
               {"fingerprint", Fingerprint::compute(thread, AttachmentMedia::shared()).hex},
               {"pictures", exported.pictures}};
    // Left out when the export reports no page count, so a reader must not expect the key for
    // every format.
    if (exported.pages) facts["pages"] = *exported.pages;
    // For html the export's own byte count is printed as folderBytes, apart from "bytes", which
    // covers just the one file at the export's URL. It falls back to 0 when the export gives no
    // count.
    if (*format == ExportFormat::html) facts["folderBytes"] = exported.bytes.value_or(0);
    // The output path comes from the command line and may not be valid UTF-8. The replace handler
    // lets the line print anyway, with replacement characters in place of the bad bytes.
    std::cout << facts.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    return 0;
}

// The name is the word that selects the command, and the second string is its line in the help.
// That text is separate from the usage constant above, so a new option has to be added to both.
const DevCommandRegistration registration{{"export",
                                           "export DIR ID --format pdf|csv|html [--layout record|book] [--lang L] "
                                           "[--locale L] [--tz Z] [--paper P] [--from ISO] [--to ISO] [--me NAME] "
                                           "[--exported-at ISO] [--edition N] [--title T] [--cover-photo G|none] "
                                           "[--threads N] [--no-sync] --out PATH   write one export",
                                           exportCommand}};

}  // namespace
}  // namespace quirewell::dev
