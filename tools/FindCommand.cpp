// quirewell-dev find DIR ID QUERY: the messages of a conversation's thread that
// hold every term, by position in the thread.

#include <iostream>
#include <nlohmann/json.hpp>

#include "core/library/ThreadFinder.h"
#include "tools/DataFolder.h"
#include "tools/DevCommand.h"

namespace quirewell::dev {
namespace {

using Json = nlohmann::ordered_json;

// The query is a single positional, so one of several words has to reach the program as one quoted
// argument. Finding nothing prints nothing and still returns 0; status 1 is kept for an ID the
// library does not hold.
int findCommand(const std::vector<std::string>& raw) {
    Arguments args(raw);
    if (args.positional().size() != 3 || !args.errors().empty()) return usageError("usage: find DIR ID QUERY");
    const auto library = openLibrary(args.positional()[0]);
    const std::string& id = args.positional()[1];
    if (const Conversation* found = findConversation(*library, id)) {
        const Conversation& c = *found;
        // The printed positions index this very thread, built with no date bounds. A narrowed
        // range would leave out messages and shift the numbers after them.
        const MessageThread thread = library->thread(c, DateRange{});
        const ThreadFinder finder(thread);
        for (const size_t position : finder.matches(SearchQuery(args.positional()[2]))) {
            const Message& m = thread.messages[position];
            const Json line{{"position", position}, {"messageID", m.id}, {"guid", m.guid}, {"text", m.text}};
            // With its default handler dump throws on text that is not valid UTF-8; replace puts
            // U+FFFD there instead, so one damaged message does not end the listing.
            std::cout << line.dump(-1, ' ', false, Json::error_handler_t::replace) << "\n";
        }
        return 0;
    }
    std::cerr << "quirewell-dev find: no conversation " << id << "\n";
    return 1;
}

const DevCommandRegistration registration{
    {"find", "find DIR ID QUERY      the positions of the matching messages in a conversation's thread", findCommand}};

}  // namespace
}  // namespace quirewell::dev
