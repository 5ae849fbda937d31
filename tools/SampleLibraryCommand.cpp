// quirewell-dev sample library --out DIR [--small] [--benchmark N] [--force]:
// writes the scripted sample library into DIR and prints what it wrote.

#include <chrono>
#include <filesystem>
#include <iostream>

#include "fixtures/Conversations.h"
#include "fixtures/Fixture.h"
#include "tools/DevCommand.h"

namespace quirewell::dev {
namespace {

constexpr const char* usage =
    "sample library --out DIR [--small] [--benchmark N] [--force]   write the scripted sample library";

int sampleLibrary(const std::vector<std::string>& raw) {
    Arguments args(raw, {"--small", "--force"});
    if (!args.errors().empty()) return usageError(args.errors().front());
    const auto out = args.option("--out");
    if (!out || !args.positional().empty()) return usageError(std::string("usage: ") + usage);

    Fixture::Options options{Fixture::defaultEnd(), "America/Los_Angeles", 0, args.flag("--small")};
    if (const auto text = args.option("--benchmark")) {
        const auto count = parseCount(*text);
        if (!count) return usageError("--benchmark takes a whole number of messages, not " + *text);
        // The benchmark chat spans 900 s per message and ends 60 days before the
        // end, so up to 5,760 messages it would have no room at all.
        if (*count > 0 && *count < Conversations::benchmarkMinimum)
            return usageError("--benchmark needs more than " + std::to_string(Conversations::benchmarkMinimum - 1) +
                              " messages (smaller counts leave the benchmark chat no time span), or 0 for none");
        options.benchmarkMessages = *count;
    }

    const std::filesystem::path root = std::filesystem::absolute(*out);
    try {
        if (args.flag("--force")) {
            if (root == root.root_path()) return usageError("refusing to clear " + root.string());
            std::filesystem::remove_all(root);
        }
        const auto started = std::chrono::steady_clock::now();
        const Fixture::Result result = Fixture::make(root, options);
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - started;
        std::cout << "{\"messages\":" << result.messageCount << ",\"attachments\":" << result.attachmentCount
                  << ",\"seconds\":" << elapsed.count() << "}\n";
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "quirewell-dev: sample library: " << error.what() << "\n";
        return 1;
    }
}

const DevCommandRegistration registration{{"sample library", usage, sampleLibrary}};

}  // namespace
}  // namespace quirewell::dev
