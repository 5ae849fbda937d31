// quirewell-dev open DIR: opens DIR/Messages/chat.db and reports the outcome.

#include <iostream>

#include "core/store/MessagesDatabase.h"
#include "tools/DevCommand.h"

namespace quirewell::dev {
namespace {

// Constructing the database is the test: "ready" is printed only once the constructor has
// returned. A Failure is printed to standard output as well, so a caller finds either outcome in
// one stream and tells them apart by the status, 0 or 1.
int openCommand(const std::vector<std::string>& raw) {
    Arguments args(raw);
    if (args.positional().size() != 1) return usageError("usage: open DIR");
    const std::filesystem::path store = std::filesystem::path(args.positional()[0]) / "Messages" / "chat.db";
    try {
        MessagesDatabase database(store);
        std::cout << "ready\n";
        // Holds pointers to the database's own sets, so nothing is copied and the array must not
        // outlive `database`. Being sets, they list their names in sorted order, "guid" before
        // "text", which keeps the output stable between runs.
        const std::pair<const char*, const std::set<std::string>*> tables[] = {
            {"message", &database.messageColumns()},
            {"chat", &database.chatColumns()},
            {"handle", &database.handleColumns()},
            {"attachment", &database.attachmentColumns()},
        };
        for (const auto& [table, columns] : tables)
            for (const std::string& column : *columns) std::cout << table << "." << column << "\n";
        return 0;
    } catch (const MessagesDatabase::Failure& failure) {
        std::cout << failure.what() << "\n";
        return 1;
    }
}

const DevCommandRegistration registration{{"open", "open DIR        open DIR/Messages/chat.db and list its columns", openCommand}};

}  // namespace
}  // namespace quirewell::dev
