#pragma once
// SQLiteDatabase owns one SQLite connection and prepares Statements on it.
//
// Thread safety: read-only connections are opened without SQLite's mutex, so a
// connection and its statements must be used from one thread at a time.
// A Statement shares ownership of its connection: the connection is closed when
// the database object and every statement prepared on it are gone.

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "core/base/Bytes.h"
#include "core/base/Control.h"

struct sqlite3;
struct sqlite3_stmt;

namespace quirewell {

// A value to bind: absent (NULL), an integer, a Bool, a Double, a text or a blob.
using SQLValue = std::variant<std::monostate, int64_t, int32_t, bool, double, std::string, Bytes>;

class Statement;

class SQLiteDatabase {
public:
    struct Failure : std::exception {
        enum class Kind { open, prepare, step, bind };
        Kind kind;
        std::string path;     // open only: the path passed in
        int32_t code = 0;     // SQLite's result code (extended where SQLite gives one)
        std::string message;  // open: the message; the others: the whole text

        static Failure open(std::string path, int32_t code, std::string message);
        static Failure prepare(std::string text, int32_t code);
        static Failure step(std::string text, int32_t code);
        static Failure bind(std::string text, int32_t code);

        // What the result code tells apart: another connection holds a lock,
        // a stop interrupted the statement, the file is damaged, the disk failed.
        bool isBusy() const;
        bool isInterrupted() const;
        bool isCorrupt() const;
        bool isIOError() const;

        std::string description() const;
        // Whether the failure means that access to the file was refused.
        bool isPermission() const;
        const char* what() const noexcept override;
        bool operator==(const Failure& other) const;

    private:
        mutable std::string what_;
    };

    // Opens an existing file read-only through a "file:…?mode=ro" URI and proves
    // that it is a readable database before returning. An immutable open reads
    // the file alone: no lock, no log, nothing created beside it.
    static std::unique_ptr<SQLiteDatabase> openReadOnly(const std::string& path, bool immutable = false);
    // Opens a private copy of a store read-write (so that its log can be
    // applied) and keeps `owner` (its folder) until the connection closes.
    static std::unique_ptr<SQLiteDatabase> openPrivateCopy(const std::string& path, std::shared_ptr<void> owner);
    // Opens the file read-write, creating it when missing.
    static std::unique_ptr<SQLiteDatabase> openCreating(const std::string& path);
    // Another read-only connection to the file this one reads, opened as this
    // one was (immutable when it is), for reading at the same time on another
    // thread. This connection, and with it a private copy's folder, stays open
    // until the new one closes too.
    std::unique_ptr<SQLiteDatabase> openReader() const;

    const std::string& path() const { return path_; }

    std::set<std::string> tables();
    // The table's column names; empty when the table does not exist.
    std::set<std::string> columns(const std::string& table);

    Statement prepare(const std::string& sql);
    void execute(const std::string& sql);
    int64_t scalarInt(const std::string& sql);
    int64_t lastInsertRowID() const;

    // Runs `work` with the control watching every statement on this
    // connection: a long step polls the stop and is interrupted when it is
    // set, and `work` then ends with Stopped. Without a stop check, it just runs.
    template <typename Work>
    auto watched(const Control& control, Work&& work) {
        if (!control.stop) return work();
        const Watch watch(*this, control);
        try {
            return work();
        } catch (const Failure& failure) {
            if (failure.isInterrupted() && control.stopRequested()) throw Stopped();
            throw;
        }
    }

    // The URI a read-only open uses for `path` (exposed for tests).
    static std::string readOnlyURI(const std::string& path, bool immutable = false);

private:
    // Installs SQLite's progress handler for the control while alive.
    class Watch {
    public:
        Watch(SQLiteDatabase& database, const Control& control);
        ~Watch();
        Watch(const Watch&) = delete;
        Watch& operator=(const Watch&) = delete;

    private:
        sqlite3* handle_;
    };

    SQLiteDatabase(std::shared_ptr<sqlite3> handle, std::string path, bool immutable = false);
    static std::unique_ptr<SQLiteDatabase> openReadOnly(const std::string& path, bool immutable,
                                                        std::shared_ptr<void> owner);
    static std::unique_ptr<SQLiteDatabase> proven(sqlite3* raw, int openResult, const std::string& path,
                                                  std::shared_ptr<void> owner, bool immutable = false);
    std::string errorMessage() const;

    std::shared_ptr<sqlite3> handle_;
    std::string path_;
    bool immutable_ = false;
};

class Statement {
public:
    Statement(Statement&&) noexcept;
    Statement& operator=(Statement&&) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement();

    // True when a row is ready, false when the statement is done.
    bool step();

    std::optional<std::string> string(int32_t column) const;  // made valid UTF-8
    int64_t int64(int32_t column) const;                      // NULL reads as 0
    double real(int32_t column) const;
    bool isNull(int32_t column) const;
    std::optional<Bytes> data(int32_t column) const;  // NULL absent; empty blob or text: empty bytes
    // The bytes string() and data() copy, valid until the next step; the
    // text's bytes are not yet made valid.
    std::optional<std::string_view> textView(int32_t column) const;
    std::optional<std::string_view> dataView(int32_t column) const;

    // Resets, clears every binding, then binds value i to parameter i + 1.
    void bindAll(const std::vector<SQLValue>& values);
    Statement& bind(int32_t parameter, const SQLValue& value);
    // bindAll, then one step; whether a row came back is not reported.
    void run(const std::vector<SQLValue>& values);

private:
    friend class SQLiteDatabase;
    Statement(sqlite3_stmt* stmt, std::shared_ptr<sqlite3> db);
    std::string errorMessage() const;

    sqlite3_stmt* stmt_ = nullptr;
    std::shared_ptr<sqlite3> db_;
};

}  // namespace quirewell
