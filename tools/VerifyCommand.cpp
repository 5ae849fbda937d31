// quirewell-dev verify DIR FILE.pdf: checks an exported PDF against the data
// folder's store and prints the outcome, its payload and its English summary.

#include <iostream>
#include <nlohmann/json.hpp>

#include "core/base/FileBytes.h"
#include "core/export/AttachmentMedia.h"
#include "core/pdf/Verifier.h"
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

// A store that cannot be opened leaves nothing to compare with.
Check checkAgainst(const std::string& folder, std::shared_ptr<const std::string> bytes) {
    std::unique_ptr<Library> library;
    try {
        library = openLibrary(folder);
    } catch (const std::exception&) {
        const auto document = PdfPages::Document::fromBytes(bytes);
        if (document && record(*document)) return {MessagesUnreadable{}};
        return {NotAnExport{}};
    }
    return check(std::move(bytes), *library, AttachmentMedia::shared());
}

int verifyCommand(const std::vector<std::string>& raw) {
    Arguments args(raw);
    if (args.positional().size() != 2 || !args.errors().empty()) return usageError("usage: verify DIR FILE.pdf");
    auto bytes = FileBytes::read(args.positional()[1], maxFileBytes);
    Check result;
    if (bytes) result = checkAgainst(args.positional()[0], std::make_shared<const std::string>(std::move(*bytes)));
    const Summary words = summary(result.outcome, "en", Locale("en_US"));
    const Json line{{"case", caseName(result.outcome)},
                    {"payload", std::visit(Payload{}, result.outcome)},
                    {"title", words.title},
                    {"detail", words.detail},
                    {"ok", words.ok},
                    {"sameBytes", result.sameBytes},
                    {"picturesDrawn", result.picturesDrawn}};
    std::cout << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    return 0;
}

const DevCommandRegistration registration{
    {"verify", "verify DIR FILE.pdf   check an exported PDF against the store", verifyCommand}};

}  // namespace
}  // namespace quirewell::dev
