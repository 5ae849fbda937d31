// quirewell-dev verify DIR FILE.pdf: checks an exported PDF against the data
// folder's store and prints the outcome, its payload, its English summary and
// the file's SHA-256.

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

struct Payload {
    Json operator()(const Matches& m) const {
        return {{"pages", m.pages}, {"messages", m.messages}, {"fingerprint", m.fingerprint}};
    }
    Json operator()(const PdfChanged& c) const {
        return {{"pages", c.pages}, {"fingerprint", c.fingerprint}, {"picturesOnly", c.picturesOnly}};
    }
    Json operator()(const MessagesDiffer& d) const {
        return {{"exported", d.exported}, {"now", d.now}, {"pages", d.pages}};
    }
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
    try {
        library = openLibrary(args.positional()[0]);
    } catch (const std::exception&) {
    }
    const ExportJob::Verification verification =
        ExportJob::verify(args.positional()[1], library.get(), AttachmentMedia::shared());
    const Check& result = verification.check;
    const Summary words = summary(result.outcome, "en", Locale("en_US"));
    const Json line{{"case", caseName(result.outcome)},
                    {"payload", std::visit(Payload{}, result.outcome)},
                    {"title", words.title},
                    {"detail", words.detail},
                    {"ok", words.ok},
                    {"sameBytes", result.sameBytes},
                    {"picturesDrawn", result.picturesDrawn},
                    {"sha256", verification.sha256 ? Json(*verification.sha256) : Json()}};
    std::cout << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    return 0;
}

const DevCommandRegistration registration{
    {"verify", "verify DIR FILE.pdf   check an exported PDF against the store", verifyCommand}};

}  // namespace
}  // namespace quirewell::dev
