// quirewell-dev verify DIR FILE.pdf: checks an exported PDF against the data
// folder's store and prints the outcome, its payload, its English summary and
// the file's SHA-256. Exits 0 only when the file matches, 1 for every other
// outcome and 2 for a usage error, so a script can trust it.

#include <iostream>
#include <nlohmann/json.hpp>

#include "core/export/AttachmentMedia.h"
#include "core/pdf/ExportJob.h"
#include "core/pdf/VerifierSummary.h"
#include "tools/DataFolder.h"
#include "tools/DevCommand.h"

namespace quirewell::dev {
namespace {

using Json = nlohmann::ordered_json;
using namespace Verifier;

// Both outcomes that carry printed facts, Matches and MessagesDiffer, go through here, so their
// "printed" objects have the same shape.
Json printedJson(const Printed& printed) {
    // Starts as an explicit array so that an export with no names prints [] and not null.
    Json names = Json::array();
    for (const Printed::Name& name : printed.names)
        names.push_back({{"address", name.address}, {"printed", name.printed}, {"now", name.now}});
    return {{"names", names}, {"zone", printed.zone}, {"me", printed.me}};
}

// Visitor for std::visit over the outcome: the overload matching the held alternative builds the
// "payload" object, and enum values are turned into names so the output carries no raw numbers for
// them.
struct Payload {
    Json operator()(const Matches& m) const {
        return {{"pages", m.pages},
                {"messages", m.messages},
                {"fingerprint", m.fingerprint},
                {"lookCompared", m.lookCompared},
                {"printed", printedJson(m.printed)}};
    }
    Json operator()(const PdfChanged& c) const {
        Json additions = Json::array();
        for (const PdfStructure::Addition addition : c.additions) additions.push_back(additionName(addition));
        return {{"pages", c.pages},
                {"fingerprint", c.fingerprint},
                {"picturesOnly", c.picturesOnly},
                {"additions", additions},
                {"recordEdited", c.recordEdited},
                {"tooComplex", c.tooComplex},
                {"filePages", c.filePages},
                {"exportPages", c.exportPages}};
    }
    Json operator()(const NotAnExport& n) const { return {{"reason", reasonName(n.reason)}}; }
    Json operator()(const MessagesDiffer& d) const {
        Json changed = Json::array();
        for (const PrintedFacts::Kind kind : d.changed) changed.push_back(PrintedFacts::name(kind));
        return {{"exported", d.exported},
                {"now", d.now},
                {"pages", d.pages},
                {"changed", changed},
                {"printed", printedJson(d.printed)}};
    }
    // Overload resolution prefers the non-template overloads above, so this takes only
    // alternatives without one. An alternative newly added to the variant compiles without
    // complaint and prints {} until it gets its own overload.
    template <typename Empty>
    Json operator()(const Empty&) const {
        return Json::object();
    }
};

int verifyCommand(const std::vector<std::string>& raw) {
    Arguments args(raw);
    if (args.positional().size() != 2 || !args.errors().empty()) return usageError("usage: verify DIR FILE.pdf");
    // A store that cannot be opened leaves nothing to compare with.
    std::unique_ptr<Library> library;
    // If openLibrary throws, library stays null and verify still runs with a null pointer. Letting
    // the exception out would end the command in main's handler, with no JSON line printed.
    try {
        library = openLibrary(args.positional()[0]);
    } catch (const std::exception&) {
    }
    const ExportJob::Verification verification =
        ExportJob::verify(args.positional()[1], library.get(), AttachmentMedia::shared());
    const Check& result = verification.check;
    // Language and locale are passed as constants, so the wording asked for does not depend on the
    // user's settings.
    const Summary words = summary(result.outcome, "en", Locale("en_US"));
    // ordered_json keeps the keys in the order written here. A missing hash is printed as null, so
    // the "sha256" key is present in every line.
    const Json line{{"case", caseName(result.outcome)},
                    {"payload", std::visit(Payload{}, result.outcome)},
                    {"title", words.title},
                    {"detail", words.detail},
                    {"ok", words.ok},
                    {"sameBytes", result.sameBytes},
                    {"picturesDrawn", result.picturesDrawn},
                    {"sha256", verification.sha256 ? Json(*verification.sha256) : Json()}};
    // Indent -1 keeps the object on one line. The replace handler swaps invalid UTF-8 for U+FFFD;
    // the default handler would throw and lose the whole line.
    std::cout << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    // The exit code comes from the outcome's type, not from words.ok, so changes to the summary
    // cannot alter it.
    return std::holds_alternative<Matches>(result.outcome) ? 0 : 1;
}

// Constructing this object adds the command to the registry during static initialization, which is
// how main finds it without naming it.
const DevCommandRegistration registration{
    {"verify", "verify DIR FILE.pdf   check an exported PDF against the store", verifyCommand}};

}  // namespace
}  // namespace quirewell::dev
