#pragma once
// MessagesDatabase: the one reader of the Messages store (chat.db). It opens the
// store read-only, classifies why it cannot be opened, and probes the optional
// columns that only some versions of the store have. The store is never written.
//
// Thread safety: one thread or serial queue at a time.

#include <exception>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "core/store/SQLiteDatabase.h"

namespace quirewell {

class MessagesDatabase {
public:
    struct Failure : std::exception {
        enum class Kind { unrecognized, noAccess, missing };
        Kind kind;
        std::string detail;  // unrecognized only: why

        static Failure unrecognized(std::string detail) { return {Kind::unrecognized, std::move(detail)}; }
        static Failure noAccess() { return {Kind::noAccess, {}}; }
        static Failure missing() { return {Kind::missing, {}}; }
        Failure(Kind k, std::string d) : kind(k), detail(std::move(d)) {}

        const char* what() const noexcept override;
        bool operator==(const Failure& other) const { return kind == other.kind && detail == other.detail; }

    private:
        mutable std::string what_;
    };

    // Opens, checks and probes the store. Throws Failure.
    explicit MessagesDatabase(std::filesystem::path url);

    // The user's home "Library/Messages/chat.db".
    static std::filesystem::path defaultURL();

    const std::filesystem::path& url() const { return url_; }
    // The folder that holds the store; attachment paths are resolved against it.
    std::filesystem::path folder() const { return url_.parent_path(); }

    const std::set<std::string>& messageColumns() const { return messageColumns_; }
    const std::set<std::string>& chatColumns() const { return chatColumns_; }
    const std::set<std::string>& attachmentColumns() const { return attachmentColumns_; }
    const std::set<std::string>& handleColumns() const { return handleColumns_; }

    SQLiteDatabase& db() { return *db_; }

    // The tables that must exist, in the order they are tested.
    static const std::vector<std::string>& requiredTables();

private:
    std::filesystem::path url_;
    std::unique_ptr<SQLiteDatabase> db_;
    std::set<std::string> messageColumns_;
    std::set<std::string> chatColumns_;
    std::set<std::string> attachmentColumns_;
    std::set<std::string> handleColumns_;
};

}  // namespace quirewell
