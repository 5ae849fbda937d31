// quirewell-dev batch DIR --format pdf|html|csv [--layout record|book]
// [--from ISO] [--to ISO] [--tz Z] [--me NAME] [--paper letter|a4] [--no-sync]
// --out FOLDER ID…: exports the conversations into one folder the way the
// app's batch does, and prints the batch's facts.

#include <chrono>
#include <iostream>
#include <nlohmann/json.hpp>

#include "core/export/AttachmentMedia.h"
#include "core/pdf/ExportJob.h"
#include "tools/DataFolder.h"
#include "tools/DevCommand.h"

namespace quirewell::dev {
namespace {

using Json = nlohmann::ordered_json;

// Printed through usageError for a malformed command line as a whole. A recognized option with a
// bad value gets its own shorter message instead.
constexpr const char* usage =
    "usage: batch DIR --format pdf|html|csv [--layout record|book] [--from ISO] [--to ISO] [--tz Z] [--me NAME] "
    "[--paper letter|a4] [--no-sync] --out FOLDER ID...";

// Every option is checked before the library is opened, so a mistake in the command line ends with
// usageError's code 2 before any store is read. An unknown conversation ends with 1 and a finished
// export with 0.
int batchCommand(const std::vector<std::string>& raw) {
    Arguments args(raw, {"--no-sync"});
    const auto formatName = args.option("--format");
    const auto out = args.option("--out");
    // Two positional arguments are the least that make sense: DIR and one ID. With "batch DIR a b"
    // there are three, and a and b are both exported.
    if (args.positional().size() < 2 || !args.errors().empty() || !formatName || !out) return usageError(usage);
    const auto format = ExportFormat::fromRaw(*formatName);
    if (!format) return usageError("--format must be pdf, html or csv");
    const auto layout = ExportLayout::fromRaw(args.option("--layout").value_or("record"));
    if (!layout) return usageError("--layout must be record or book");
    std::string problem;
    // Absent means a date that could not be parsed, with the reason in problem. When neither
    // --from nor --to is given the range is still present, with neither end set here.
    const auto range = rangeOptions(args, problem);
    if (!range) return usageError(problem);
    TimeZone zone = TimeZone::current();
    if (const auto name = args.option("--tz")) {
        const auto named = TimeZone::named(*name);
        if (!named) return usageError("--tz names no time zone: " + *name);
        zone = *named;
    }

    const auto library = openLibrary(args.positional()[0]);
    std::vector<Conversation> conversations;
    // Index 0 is DIR, so the IDs start at 1. All of them are looked up before exportBatch runs, so
    // one unknown ID stops the command before anything is exported. An ID given twice is added
    // twice.
    for (size_t i = 1; i < args.positional().size(); ++i) {
        const Conversation* found = findConversation(*library, args.positional()[i]);
        if (!found) {
            std::cerr << "quirewell-dev batch: no conversation " << args.positional()[i] << "\n";
            return 1;
        }
        conversations.push_back(*found);
    }
    const auto now = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    const Locale locale = Locale::current();
    // The members are initialized by position, so this list must follow the order in which Batch
    // declares them. The zone goes in twice, once inside the options and once for the batch
    // itself. The batch's text is fixed to English with en_US, while the options take the current
    // locale.
    const ExportJob::Batch batch{*format,
                                 ExportJob::options(*layout, std::nullopt, std::nullopt, args.option("--me").value_or(""),
                                                    args.option("--paper").value_or(""), zone, locale,
                                                    Date::fromUnixSeconds(now)),
                                 *range,
                                 zone,
                                 ExportText(ExportLanguage::en, Locale("en_US")),
                                 *out};
    ExportJob::Run run;
    run.storePlaces = library->storePlaces();
    // Without the flag, the durability that Run starts with stays as it is.
    if (args.flag("--no-sync")) run.durability = ExportFiles::Durability::unsynced;
    const ExportJob::Exported exported =
        ExportJob::exportBatch(*library, conversations, batch, AttachmentMedia::shared(), run);
    const Json facts{{"url", exported.url.string()},
                     {"messages", exported.messages},
                     {"count", exported.count},
                     {"skipped", exported.skipped},
                     {"pictures", exported.pictures}};
    // An indent of -1 keeps the facts on one line. The replace handler matters for text that is
    // not valid UTF-8: dump would otherwise throw, and here the bad bytes become replacement
    // characters.
    std::cout << facts.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    return 0;
}

// Constructed during static initialization, which is how the command gets registered without a
// central list naming it. The unnamed namespace gives the object internal linkage, so each command
// file can call its own registration by the same name.
const DevCommandRegistration registration{
    {"batch",
     "batch DIR --format pdf|html|csv [--layout L] [--from ISO] [--to ISO] [--tz Z] [--me NAME] [--paper P] "
     "[--no-sync] --out FOLDER ID...   export conversations into one folder",
     batchCommand}};

}  // namespace
}  // namespace quirewell::dev
