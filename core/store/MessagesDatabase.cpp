#include "core/store/MessagesDatabase.h"

#include "core/store/StoreFile.h"

#include <unistd.h>

#include <cstdlib>
#include <system_error>

namespace quirewell {
namespace fs = std::filesystem;

namespace {

// Whether the folder's entries can be listed: a folder the system protects
// exists but refuses its listing.
bool folderLists(const fs::path& folder) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    return !ec;
}

// A table that cannot be described is not one without optional columns: read
// as absent they would hide edits and unsends.
std::set<std::string> columnsOf(SQLiteDatabase& db, const std::string& table) {
    try {
        return db.columns(table);
    } catch (const SQLiteDatabase::Failure& failure) {
        throw MessagesDatabase::Failure::unrecognized("cannot list the columns of " + table + ": " +
                                                      failure.description());
    }
}

}  // namespace

const char* MessagesDatabase::Failure::what() const noexcept {
    switch (kind) {
        case Kind::unrecognized: what_ = "unrecognized: " + detail; break;
        case Kind::noAccess: what_ = "noAccess"; break;
        case Kind::missing: what_ = "missing"; break;
    }
    return what_.c_str();
}

bool MessagesDatabase::mayRead(const std::string& path) const { return StoreFile::realPathInside(path, folder()); }

const std::vector<std::string>& MessagesDatabase::requiredTables() {
    static const std::vector<std::string> tables = {"message", "chat", "handle", "chat_message_join",
                                                    "chat_handle_join"};
    return tables;
}

MessagesDatabase::MessagesDatabase(fs::path url) : url_(std::move(url)) {
    std::error_code ec;
    if (!fs::exists(url_, ec)) {
        const fs::path folder = url_.parent_path();
        if (folderLists(folder)) throw Failure::missing();
        throw fs::exists(folder, ec) ? Failure::noAccess() : Failure::missing();
    }

    // A FIFO in the store's place would block the open.
    if (const auto status = fs::status(url_, ec); !ec && !fs::is_regular_file(status))
        throw Failure::unrecognized("not a regular file");
    try {
        db_ = StoreFile::openReadOnly(url_);
    } catch (const SQLiteDatabase::Failure& failure) {
        if (failure.isPermission()) throw Failure::noAccess();
        if (::access(url_.c_str(), R_OK) == 0) throw Failure::unrecognized(failure.description());
        throw Failure::noAccess();
    }

    std::set<std::string> tables;
    try {
        tables = db_->tables();
    } catch (const SQLiteDatabase::Failure& failure) {
        db_.reset();
        throw Failure::unrecognized("cannot list the tables: " + failure.description());
    }
    for (const std::string& table : requiredTables()) {
        if (!tables.count(table)) {
            db_.reset();
            throw Failure::unrecognized("no " + table + " table");
        }
    }

    messageColumns_ = columnsOf(*db_, "message");
    chatColumns_ = columnsOf(*db_, "chat");
    handleColumns_ = columnsOf(*db_, "handle");
    // Attachments are read through their join table: without it there are none.
    if (tables.count("attachment") && tables.count("message_attachment_join"))
        attachmentColumns_ = columnsOf(*db_, "attachment");
}

}  // namespace quirewell
