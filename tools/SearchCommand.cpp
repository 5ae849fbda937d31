// quirewell-dev search DIR QUERY: one line per hit across all messages, newest first.

#include <iostream>
#include <nlohmann/json.hpp>

#include "core/library/LibrarySearch.h"
#include "tools/DataFolder.h"
#include "tools/DevCommand.h"

namespace quirewell::dev {
namespace {

using Json = nlohmann::ordered_json;

// The ranges are passed on as stored, with no change of unit. Starting from an explicit array
// matters: a default Json is null, and a snippet without highlights would print null instead of
// [].
Json snippetJson(const Snippet& snippet) {
    Json highlights = Json::array();
    for (const SearchQuery::Range& range : snippet.highlights)
        highlights.push_back(Json{{"location", range.location}, {"length", range.length}});
    return Json{{"text", snippet.text}, {"highlights", highlights}};
}

// Hits are printed in the order the search returns them. A query without hits prints nothing and
// still returns 0.
int searchCommand(const std::vector<std::string>& raw) {
    Arguments args(raw);
    if (args.positional().size() != 2 || !args.errors().empty()) return usageError("usage: search DIR QUERY");
    const auto library = openLibrary(args.positional()[0]);
    // The search is given the database's location and the list of conversations rather than the
    // library itself, which stays open until the command ends.
    LibrarySearch search(library->database().url(), *library->conversations());
    for (const LibrarySearch::Hit& hit : search.search(SearchQuery(args.positional()[1]))) {
        const Json line{{"conversationID", hit.conversationID},
                        {"messageID", hit.messageID},
                        {"date", unixMilliseconds(hit.date)},
                        {"count", hit.count},
                        {"snippet", snippetJson(hit.snippet)}};
        // Snippets carry message text, so bytes that are not valid UTF-8 are replaced with U+FFFD
        // instead of making dump throw.
        std::cout << line.dump(-1, ' ', false, Json::error_handler_t::replace) << "\n";
    }
    return 0;
}

const DevCommandRegistration registration{
    {"search", "search DIR QUERY       one hit per conversation for a search of all messages", searchCommand}};

}  // namespace
}  // namespace quirewell::dev
