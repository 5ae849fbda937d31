// quirewell-dev chats DIR: the store's chats as its rows give them, before
// conversations are merged, newest first.

#include <iostream>
#include <nlohmann/json.hpp>

#include "core/store/AppleTime.h"
#include "core/store/MessagesDatabase.h"
#include "tools/DevCommand.h"

namespace quirewell::dev {
namespace {

// Both branches build a json value because the conditional operator needs one common type. Absent
// text becomes null, so the key is still there on every line.
nlohmann::json optionalText(const std::optional<std::string>& text) {
    return text ? nlohmann::json(*text) : nlohmann::json(nullptr);
}

// Milliseconds since 1970 of a raw store time; null for none.
nlohmann::json unixMilliseconds(int64_t raw) {
    // There are two ways to end up with null: the raw value gives no date, or the date has no
    // millisecond value. The second step runs only if the first gave a date.
    const auto date = AppleTime::date(raw);
    const auto ms = date ? date->unixMilliseconds() : std::nullopt;
    return ms ? nlohmann::json(*ms) : nlohmann::json(nullptr);
}

int chatsCommand(const std::vector<std::string>& raw) {
    Arguments args(raw);
    if (args.positional().size() != 1) return usageError("usage: chats DIR");
    // Only the message store is opened here, by a path built directly from DIR. The contacts are
    // not loaded, so a chat shows identifiers and handle IDs as stored.
    const std::filesystem::path store = std::filesystem::path(args.positional()[0]) / "Messages" / "chat.db";
    try {
        // Opening the database and reading its rows both sit inside the try block, so a failure in
        // either ends in a message on stderr and exit code 1.
        MessagesDatabase database(store);
        for (const MessagesDatabase::ChatRow& chat : database.chats()) {
            // Plain nlohmann::json sorts its keys, so they print alphabetically and not in the
            // order written here. The raw times stand beside the converted ones so that the two
            // can be compared.
            const nlohmann::json line = {
                {"id", chat.id},
                {"guid", chat.guid},
                {"identifier", chat.identifier},
                {"displayName", optionalText(chat.displayName)},
                {"groupID", optionalText(chat.groupID)},
                {"style", chat.style},
                {"service", chat.service},
                {"handleIDs", chat.handleIDs},
                {"isGroup", chat.isGroup()},
                {"messageCount", chat.messageCount},
                {"firstRaw", chat.firstRaw},
                {"lastRaw", chat.lastRaw},
                {"firstDate", unixMilliseconds(chat.firstRaw)},
                {"lastDate", unixMilliseconds(chat.lastRaw)},
            };
            std::cout << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
        }
        return 0;
    } catch (const MessagesDatabase::Failure& failure) {
        // The two failure types are caught apart because their text comes from different methods,
        // what() and description(). Both handlers then fall through to the return of 1 below.
        std::cerr << "quirewell-dev: " << failure.what() << "\n";
    } catch (const SQLiteDatabase::Failure& failure) {
        std::cerr << "quirewell-dev: " << failure.description() << "\n";
    }
    return 1;
}

const DevCommandRegistration registration{
    {"chats", "chats DIR       the store's chats with counts and first and last dates", chatsCommand}};

}  // namespace
}  // namespace quirewell::dev
