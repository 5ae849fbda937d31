// quirewell-dev body FILE: the attributed body of an archived blob as one JSON line.

#include <iostream>
#include <nlohmann/json.hpp>

#include "core/store/ArchivedValues.h"
#include "tools/DevCommand.h"
#include "tools/InputFile.h"

namespace quirewell::dev {
namespace {

// Returns 2 for a wrong argument count, 1 when the file can't be read, can't be decoded or holds
// no attributed string, and 0 once the JSON line is printed. Errors go to stderr, so stdout
// carries only the JSON.
int bodyCommand(const std::vector<std::string>& raw) {
    Arguments args(raw);
    if (args.positional().size() != 1) return usageError("usage: body FILE");
    std::string problem;
    const auto bytes = readInputFile(args.positional()[0], problem);
    if (!bytes) {
        std::cerr << "quirewell-dev: " << problem << "\n";
        return 1;
    }
    // Declared outside the try block because the runs are read after it. The archive lives only
    // inside the block, so the conversion from its root object has to happen there too.
    std::optional<AttributedBody> body;
    try {
        const TypedStream::Archive archive = TypedStream::decode(*bytes);
        const TypedStream::Object* root = archive.rootObject();
        if (!root) {
            std::cerr << "no root object\n";
            return 1;
        }
        ArchivedValues::Budget budget;
        body = ArchivedValues::attributedBody(*root, 0, budget);
        if (!body) {
            std::cerr << "not an attributed string\n";
            return 1;
        }
    } catch (const TypedStream::Failure& failure) {
        std::cerr << failure.description() << "\n";
        return 1;
    }
    // Made an array explicitly so that a body without runs prints [] and not null, which is what a
    // default-constructed value would give.
    nlohmann::ordered_json runs = nlohmann::ordered_json::array();
    for (const AttributedBody::Run& run : body->runs) {
        nlohmann::ordered_json entry{{"location", run.location}, {"length", run.length}};
        // The optional attributes get a key only when the run has them. A run of 5 at location 0
        // with none of them prints as {"location":0,"length":5}.
        if (run.partIndex) entry["part"] = *run.partIndex;
        if (run.attachmentGUID) entry["file"] = *run.attachmentGUID;
        if (run.link) entry["link"] = *run.link;
        if (run.mention) entry["mention"] = *run.mention;
        runs.push_back(std::move(entry));
    }
    std::cout << nlohmann::ordered_json{{"text", body->text}, {"runs", runs}}.dump() << "\n";
    return 0;
}

const DevCommandRegistration registration{
    {"body", "body FILE       the attributed body of an archived blob as JSON", bodyCommand}};

}  // namespace
}  // namespace quirewell::dev
