// quirewell-dev conversations DIR: the merged conversation list, newest first.

#include <iostream>
#include <nlohmann/json.hpp>

#include "core/text/ExportText.h"
#include "tools/DataFolder.h"
#include "tools/DevCommand.h"

namespace quirewell::dev {
namespace {

using Json = nlohmann::ordered_json;

// A participant without a name has no "name" key at all, which a reader of the output can tell
// from an empty name.
Json participantJson(const Participant& p) {
    Json out{{"address", p.address}};
    if (p.name) out["name"] = *p.name;
    return out;
}

int conversationsCommand(const std::vector<std::string>& raw) {
    Arguments args(raw);
    if (args.positional().size() != 1) return usageError("usage: conversations DIR");
    const auto library = openLibrary(args.positional()[0]);
    for (const Conversation& c : *library->conversations()) {
        // The title is computed with the English ExportText and not with one made from the current
        // locale.
        Json line{{"id", c.id}, {"title", c.title(ExportText::english())}};
        // Starts as an explicit array so that a conversation without participants prints []
        // instead of null.
        Json participants = Json::array();
        for (const Participant& p : c.participants) participants.push_back(participantJson(p));
        line["participants"] = participants;
        line["isGroup"] = c.isGroup;
        line["messageCount"] = c.messageCount;
        // A missing date leaves its key out. A date that is present but has no millisecond value
        // prints 0, so 0 and a missing key mean different things.
        if (c.firstDate) line["firstDate"] = unixMilliseconds(*c.firstDate);
        if (c.lastDate) line["lastDate"] = unixMilliseconds(*c.lastDate);
        line["snippet"] = c.lastSnippet;
        line["services"] = c.services;
        // One object per line. Titles and snippets may hold bytes that are not valid UTF-8, and
        // the replace handler keeps those from making dump throw.
        std::cout << line.dump(-1, ' ', false, Json::error_handler_t::replace) << "\n";
    }
    return 0;
}

const DevCommandRegistration registration{
    {"conversations", "conversations DIR      the conversations of a data folder, newest first", conversationsCommand}};

}  // namespace
}  // namespace quirewell::dev
