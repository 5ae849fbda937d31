// quirewell-dev fingerprint DIR ID [--from ISO] [--to ISO]: the content fingerprint
// of a conversation, whole or in a date range.

#include <iostream>
#include <nlohmann/json.hpp>

#include "core/export/AttachmentMedia.h"
#include "core/export/Fingerprint.h"
#include "tools/DataFolder.h"
#include "tools/DevCommand.h"

namespace quirewell::dev {
namespace {

// Bad arguments and bad dates are turned away before the library is opened. The message count and
// the fingerprint are taken from the same thread, so both describe the chosen range and not the
// whole conversation.
int fingerprintCommand(const std::vector<std::string>& raw) {
    Arguments args(raw);
    constexpr const char* usage = "usage: fingerprint DIR ID [--from ISO] [--to ISO]";
    if (args.positional().size() != 2 || !args.errors().empty()) return usageError(usage);
    std::string problem;
    // An empty result is the failure signal and the reason is then in `problem`, which is why the
    // range is dereferenced only after the check.
    const auto range = rangeOptions(args, problem);
    if (!range) return usageError(problem);
    const auto library = openLibrary(args.positional()[0]);
    const std::string& id = args.positional()[1];
    if (const Conversation* found = findConversation(*library, id)) {
        const Conversation& conversation = *found;
        const MessageThread thread = library->thread(conversation, *range);
        const Fingerprint::Result result = Fingerprint::compute(thread, AttachmentMedia::shared());
        // The attachments figure is the number of hashes in the result, not a count taken from the
        // messages. The ID is echoed as typed and may not be valid UTF-8, which the replace
        // handler lets through as U+FFFD.
        std::cout << nlohmann::ordered_json{{"id", id},
                                            {"messages", thread.messages.size()},
                                            {"attachments", result.attachmentHashes.size()},
                                            {"fingerprint", result.hex}}
                         .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)
                  << "\n";
        return 0;
    }
    std::cerr << "quirewell-dev fingerprint: no conversation " << id << "\n";
    return 1;
}

// fingerprintCommand has internal linkage, so the rest of the program reaches it only through the
// pointer handed over here.
const DevCommandRegistration registration{
    {"fingerprint", "fingerprint DIR ID [--from ISO] [--to ISO]   the content fingerprint of a conversation",
     fingerprintCommand}};

}  // namespace
}  // namespace quirewell::dev
