/*
 * Opens SQLite connections, runs SQL on them and turns failing result codes into one exception
 * type. Every open path ends in a shared handle whose deleter closes the connection, and each
 * prepared statement holds a copy of that handle, so either side may be dropped first. The
 * read-only and private-copy paths pass through a probe query before a database object exists; the
 * creating path does not. Callers prepare, bind, step until false and read columns between steps.
 * The progress handler lets a stop request break into a running statement.
 */
#include "core/store/SQLiteDatabase.h"

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <string_view>

#include "core/base/Ascii.h"
#include "core/base/PercentEncoding.h"
#include "core/base/Utf8.h"

namespace quirewell {
namespace {

// Connections close with close_v2: it never refuses, and defers the close
// until the last statement is finalized (statements also hold the pointer).
// `owner` is released only after the connection is closed.
std::shared_ptr<sqlite3> adopt(sqlite3* raw, std::shared_ptr<void> owner = nullptr) {
    // The capture ties the two lifetimes together: the body closes the connection first, and
    // `owner` goes when the deleter itself is destroyed. An owner may be a folder or another
    // connection's handle.
    return std::shared_ptr<sqlite3>(raw, [owner = std::move(owner)](sqlite3* db) { sqlite3_close_v2(db); });
}

// Copies the text at once, because SQLite owns the buffer and may overwrite it on the next call
// and frees it with the connection.
std::string connectionMessage(sqlite3* db) {
    const char* message = db ? sqlite3_errmsg(db) : nullptr;
    return message ? std::string(message) : std::string("unknown");
}

// A refusal by the system (EACCES, EPERM) is marked in the message, so that it
// reads as a permission failure whatever SQLite's own code says.
std::string withPermissionNote(sqlite3* db, std::string message) {
    // Must be asked while the connection is still open. The words added here are among those
    // isPermission() searches for, so the two have to change together.
    const int err = sqlite3_system_errno(db);
    if (err == EACCES || err == EPERM) message += " (operation not permitted)";
    return message;
}

// Both characters are folded before comparing, so the needle may be written in either case.
bool containsCaseInsensitive(std::string_view haystack, std::string_view needle) {
    auto it = std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end(),
                          [](char a, char b) { return Ascii::lowercased(a) == Ascii::lowercased(b); });
    return it != haystack.end();
}

}  // namespace

// MARK: Failure

namespace {

// Failure has a base class and a private member, so it can't be built with a braced list of its
// fields. `kind` has no default, and setting it here keeps it from being left uninitialised.
SQLiteDatabase::Failure makeFailure(SQLiteDatabase::Failure::Kind kind, std::string path, int32_t code,
                                    std::string message) {
    SQLiteDatabase::Failure f;
    f.kind = kind;
    f.path = std::move(path);
    f.code = code;
    f.message = std::move(message);
    return f;
}

}  // namespace

SQLiteDatabase::Failure SQLiteDatabase::Failure::open(std::string path, int32_t code, std::string message) {
    return makeFailure(Kind::open, std::move(path), code, std::move(message));
}

// This and the two factories below leave `path` empty and put the whole text in `message`;
// description() adds just a short prefix.
SQLiteDatabase::Failure SQLiteDatabase::Failure::prepare(std::string text, int32_t code) {
    return makeFailure(Kind::prepare, {}, code, std::move(text));
}

SQLiteDatabase::Failure SQLiteDatabase::Failure::step(std::string text, int32_t code) {
    return makeFailure(Kind::step, {}, code, std::move(text));
}

SQLiteDatabase::Failure SQLiteDatabase::Failure::bind(std::string text, int32_t code) {
    return makeFailure(Kind::bind, {}, code, std::move(text));
}

// Extended codes keep the primary code in their low byte, so masking accepts both forms:
// SQLITE_BUSY_SNAPSHOT is 517, and 517 & 0xFF is 5, SQLITE_BUSY.
bool SQLiteDatabase::Failure::isBusy() const { return (code & 0xFF) == SQLITE_BUSY || (code & 0xFF) == SQLITE_LOCKED; }
// This is the code a statement ends with when the progress handler returns non-zero; watched()
// relies on it to recognise a stop.
bool SQLiteDatabase::Failure::isInterrupted() const { return (code & 0xFF) == SQLITE_INTERRUPT; }
bool SQLiteDatabase::Failure::isCorrupt() const {
    // A file that isn't a database at all counts as corrupt too.
    return (code & 0xFF) == SQLITE_CORRUPT || (code & 0xFF) == SQLITE_NOTADB;
}
bool SQLiteDatabase::Failure::isIOError() const { return (code & 0xFF) == SQLITE_IOERR; }

std::string SQLiteDatabase::Failure::description() const {
    switch (kind) {
        case Kind::open:
            return "can't open " + path + ": " + message + " (" + std::to_string(code) + ")";
        case Kind::prepare:
            return "SQL: " + message;
        case Kind::step:
            return "SQL step: " + message;
        case Kind::bind:
            return "SQL bind: " + message;
    }
    // Reached only if `kind` holds something outside the enumerators; the switch returns for all
    // four.
    return message;
}

bool SQLiteDatabase::Failure::isPermission() const {
    // A refusal shows up while opening, since proven() forces a first read there; later failures
    // are not classed as permission.
    if (kind != Kind::open) return false;
    if (code == SQLITE_PERM || code == SQLITE_AUTH) return true;
    // Catches refusals that SQLite reports under another code. With EACCES the code may be
    // SQLITE_CANTOPEN (14), which fails the test above, but the note from withPermissionNote()
    // contains "not permitted".
    return containsCaseInsensitive(message, "authoriz") || containsCaseInsensitive(message, "not permitted");
}

// The returned pointer refers to `what_`, which is rebuilt on each call, so it lasts until the
// next call or the end of the exception.
const char* SQLiteDatabase::Failure::what() const noexcept {
    what_ = description();
    return what_.c_str();
}

// `what_` is left out because it is derived text: a failure stays equal to its copy whether or not
// what() has been called.
bool SQLiteDatabase::Failure::operator==(const Failure& other) const {
    return kind == other.kind && path == other.path && code == other.code && message == other.message;
}

// MARK: SQLiteDatabase

SQLiteDatabase::SQLiteDatabase(std::shared_ptr<sqlite3> handle, std::string path, bool immutable)
    : handle_(std::move(handle)), path_(std::move(path)), immutable_(immutable) {}

// In a URI '?' starts the parameters, '#' the fragment and '%' an escape, so none of them is in
// the kept set. "/a.db" opened immutable becomes "file:/a.db?mode=ro&immutable=1".
std::string SQLiteDatabase::readOnlyURI(const std::string& path, bool immutable) {
    static constexpr std::string_view keptInPath = "-._~!$&'()*+,;=:@/";
    return "file:" + PercentEncoding::encoded(path, keptInPath) + (immutable ? "?mode=ro&immutable=1" : "?mode=ro");
}

std::unique_ptr<SQLiteDatabase> SQLiteDatabase::openReadOnly(const std::string& path, bool immutable) {
    return openReadOnly(path, immutable, nullptr);
}

std::unique_ptr<SQLiteDatabase> SQLiteDatabase::openReadOnly(const std::string& path, bool immutable,
                                                             std::shared_ptr<void> owner) {
    sqlite3* raw = nullptr;
    // SQLITE_OPEN_URI is what makes SQLite parse the "file:" text and its parameters instead of
    // taking it as a plain file name.
    const int flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
    const int result = sqlite3_open_v2(readOnlyURI(path, immutable).c_str(), &raw, flags, nullptr);
    return proven(raw, result, path, std::move(owner), immutable);
}

// Passing `handle_` as the owner puts it inside the new connection's deleter. For a private copy
// that handle's deleter holds the folder in turn, so the chain keeps the folder until the last
// reader closes.
std::unique_ptr<SQLiteDatabase> SQLiteDatabase::openReader() const { return openReadOnly(path_, immutable_, handle_); }

std::unique_ptr<SQLiteDatabase> SQLiteDatabase::openPrivateCopy(const std::string& path, std::shared_ptr<void> owner) {
    sqlite3* raw = nullptr;
    // Without SQLITE_OPEN_CREATE a missing copy is a failure, not a new empty database.
    const int result = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    return proven(raw, result, path, std::move(owner));
}

// Takes over `raw` whatever the open result was, so callers hand it on without checking or closing
// it.
std::unique_ptr<SQLiteDatabase> SQLiteDatabase::proven(sqlite3* raw, int openResult, const std::string& path,
                                                       std::shared_ptr<void> owner, bool immutable) {
    if (openResult != SQLITE_OK) {
        std::string message = "unknown";
        // SQLite usually returns a handle even when opening fails; it carries the message and
        // still has to be closed, in that order.
        if (raw) {
            message = withPermissionNote(raw, connectionMessage(raw));
            sqlite3_close_v2(raw);
        }
        throw Failure::open(path, openResult, message);
    }
    if (!raw) throw Failure::open(path, 0, "unknown");
    // From here on the handle closes the connection on every exit, including the throw below.
    auto handle = adopt(raw, std::move(owner));
    // Set before the probe, so that a lock held by another connection is waited for, up to about
    // two seconds, before the open fails.
    sqlite3_busy_timeout(raw, 2000);

    // Opening is lazy: a file that is not a database, or one the system refuses
    // to read, first fails when something is read from it.
    sqlite3_stmt* probe = nullptr;
    int rc = sqlite3_prepare_v2(raw, "SELECT count(*) FROM sqlite_master", -1, &probe, nullptr);
    if (rc == SQLITE_OK && probe) {
        rc = sqlite3_step(probe);
        // Either outcome proves that the file could be read; the count itself is not used.
        if (rc == SQLITE_ROW || rc == SQLITE_DONE) rc = SQLITE_OK;
    } else if (rc == SQLITE_OK) {
        rc = SQLITE_ERROR;
    }
    // Does nothing when `probe` is null. After a failed step the connection still reports that
    // step's error, which is read next.
    sqlite3_finalize(probe);
    if (rc != SQLITE_OK) {
        const std::string message = withPermissionNote(raw, connectionMessage(raw));
        // Reduced to the primary code, which isPermission() compares without masking.
        const int code = sqlite3_errcode(raw) & 0xFF;
        throw Failure::open(path, code, message);
    }
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<SQLiteDatabase>(new SQLiteDatabase(std::move(handle), path, immutable));
}

// Skips the probe and the busy timeout of proven(): a file that isn't a database is noticed at the
// first statement that reads it.
std::unique_ptr<SQLiteDatabase> SQLiteDatabase::openCreating(const std::string& path) {
    sqlite3* raw = nullptr;
    const int result = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (result != SQLITE_OK || !raw) {
        if (raw) sqlite3_close_v2(raw);
        throw Failure::open(path, result, "create");
    }
    return std::unique_ptr<SQLiteDatabase>(new SQLiteDatabase(adopt(raw), path));
}

std::string SQLiteDatabase::errorMessage() const { return connectionMessage(handle_.get()); }

// The type filter leaves out views, indexes and triggers, while SQLite's own tables, such as
// sqlite_sequence, are included when present.
std::set<std::string> SQLiteDatabase::tables() {
    std::set<std::string> names;
    Statement st = prepare("SELECT name FROM sqlite_master WHERE type='table'");
    while (st.step())
        if (auto name = st.string(0)) names.insert(*name);
    return names;
}

std::set<std::string> SQLiteDatabase::columns(const std::string& table) {
    // The name is quoted as an identifier, with inner quotes doubled.
    std::string quoted = "\"";
    for (char c : table) {
        quoted.push_back(c);
        if (c == '"') quoted.push_back('"');
    }
    quoted.push_back('"');
    std::set<std::string> names;
    Statement st = prepare("PRAGMA table_info(" + quoted + ")");
    // Column 1 of table_info is the column's name; column 0 is its position. An unknown table
    // gives no rows and so an empty set.
    while (st.step())
        if (auto name = st.string(1)) names.insert(*name);
    return names;
}

// Compiles the first statement of the text only; execute() is the one that runs several.
Statement SQLiteDatabase::prepare(const std::string& sql) {
    sqlite3_stmt* stmt = nullptr;
    const int rc = sqlite3_prepare_v2(handle_.get(), sql.c_str(), static_cast<int>(sql.size()), &stmt, nullptr);
    // Text without a statement, such as a lone comment, compiles to SQLITE_OK with a null pointer.
    // It is refused here, so a new Statement always has something to step.
    if (rc != SQLITE_OK || !stmt) {
        sqlite3_finalize(stmt);
        throw Failure::prepare(errorMessage() + " \u2014 " + sql, sqlite3_extended_errcode(handle_.get()));
    }
    return Statement(stmt, handle_);
}

// Runs the statements in order and discards their rows. When one fails, those before it have
// already run, and stay in effect unless a transaction is rolled back.
void SQLiteDatabase::execute(const std::string& sql) {
    char* error = nullptr;
    const int rc = sqlite3_exec(handle_.get(), sql.c_str(), nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        std::string message = error ? std::string(error) : std::string("?");
        // SQLite allocated this text, so it is copied and then freed before the throw; the success
        // path frees it as well, where it is null.
        sqlite3_free(error);
        throw Failure::step(message, sqlite3_extended_errcode(handle_.get()));
    }
    sqlite3_free(error);
}

int64_t SQLiteDatabase::scalarInt(const std::string& sql) {
    Statement st = prepare(sql);
    // No row and a NULL both give 0, so a caller that must tell them apart needs its own
    // statement.
    return st.step() ? st.int64(0) : 0;
}

int64_t SQLiteDatabase::lastInsertRowID() const { return sqlite3_last_insert_rowid(handle_.get()); }

namespace {

// How many virtual-machine steps pass between two polls of a stop.
constexpr int stepsBetweenPolls = 1000;

// A non-zero return makes SQLite interrupt the running statement.
int pollStop(void* control) { return static_cast<const Control*>(control)->stopRequested() ? 1 : 0; }

}  // namespace

// The control is kept by address, so it must outlive the watch. A connection has one progress
// handler, and this call replaces it.
SQLiteDatabase::Watch::Watch(SQLiteDatabase& database, const Control& control) : handle_(database.handle_.get()) {
    sqlite3_progress_handler(handle_, stepsBetweenPolls, pollStop, const_cast<Control*>(&control));
}

// Runs also when the watched work throws, so no later statement polls a control that may be gone.
SQLiteDatabase::Watch::~Watch() { sqlite3_progress_handler(handle_, 0, nullptr, nullptr); }

// MARK: Statement

Statement::Statement(sqlite3_stmt* stmt, std::shared_ptr<sqlite3> db) : stmt_(stmt), db_(std::move(db)) {}

// The source's pointer is cleared so that its destructor finalizes nothing; otherwise both objects
// would finalize the same statement.
Statement::Statement(Statement&& other) noexcept : stmt_(other.stmt_), db_(std::move(other.db_)) {
    other.stmt_ = nullptr;
}

Statement& Statement::operator=(Statement&& other) noexcept {
    if (this != &other) {
        // The old statement is finalized before `db_` is replaced, since that may drop the last
        // hold on its connection. The self-check keeps an assignment to itself from finalizing the
        // statement it keeps.
        sqlite3_finalize(stmt_);
        stmt_ = other.stmt_;
        db_ = std::move(other.db_);
        other.stmt_ = nullptr;
    }
    return *this;
}

// The body runs before `db_` is destroyed, so the connection is still held while the statement
// goes.
Statement::~Statement() { sqlite3_finalize(stmt_); }

std::string Statement::errorMessage() const { return connectionMessage(db_.get()); }

// After a false result, another call starts the statement again from the beginning with the same
// bindings.
bool Statement::step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throw SQLiteDatabase::Failure::step(errorMessage(), rc);
}

// Returns a copy, which stays valid after the next step. NULL is absent, while an empty text is an
// empty string.
std::optional<std::string> Statement::string(int32_t column) const {
    const std::optional<std::string_view> text = textView(column);
    if (!text) return std::nullopt;
    if (text->empty()) return std::string();
    return Utf8::makeValid(*text);
}

std::optional<std::string_view> Statement::textView(int32_t column) const {
    // The type is asked first because reading as text may convert the value, after which its
    // reported type is undefined.
    if (sqlite3_column_type(stmt_, column) == SQLITE_NULL) return std::nullopt;
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    // Must follow the text call, which fixes the form being measured: the integer 42 is converted
    // to "42" and then measures 2 bytes.
    const int length = sqlite3_column_bytes(stmt_, column);
    if (!text || length <= 0) return std::string_view();
    return std::string_view(text, static_cast<size_t>(length));
}

std::optional<std::string_view> Statement::dataView(int32_t column) const {
    if (sqlite3_column_type(stmt_, column) == SQLITE_NULL) return std::nullopt;
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(stmt_, column));
    const int length = sqlite3_column_bytes(stmt_, column);
    // SQLite gives a null pointer for an empty blob, so this case becomes an empty view, distinct
    // from the absent result for NULL.
    if (!bytes || length <= 0) return std::string_view();
    return std::string_view(bytes, static_cast<size_t>(length));
}

int64_t Statement::int64(int32_t column) const { return sqlite3_column_int64(stmt_, column); }

double Statement::real(int32_t column) const { return sqlite3_column_double(stmt_, column); }

// Tells a stored zero from a NULL, which int64() and real() both read as zero.
bool Statement::isNull(int32_t column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }

std::optional<Bytes> Statement::data(int32_t column) const {
    if (sqlite3_column_type(stmt_, column) == SQLITE_NULL) return std::nullopt;
    const auto* bytes = static_cast<const uint8_t*>(sqlite3_column_blob(stmt_, column));
    const int length = sqlite3_column_bytes(stmt_, column);
    if (!bytes || length <= 0) return Bytes();
    // Copies the bytes, so the result outlives the column's buffer, unlike dataView().
    return Bytes(bytes, bytes + length);
}

void Statement::bindAll(const std::vector<SQLValue>& values) {
    // SQLite refuses to bind while a statement is mid-run, so the reset comes first. Its result
    // repeats an error of the previous step, which step() has already thrown.
    sqlite3_reset(stmt_);
    // A reset alone keeps old bindings. With three parameters and two values, the third is NULL
    // instead of a leftover from the previous run.
    sqlite3_clear_bindings(stmt_);
    for (size_t i = 0; i < values.size(); ++i) bind(static_cast<int32_t>(i + 1), values[i]);
}

// Parameters count from 1. The visitor has one overload for each alternative of SQLValue, so a new
// alternative needs one here to compile.
Statement& Statement::bind(int32_t parameter, const SQLValue& value) {
    struct Binder {
        sqlite3_stmt* stmt;
        int index;
        int operator()(std::monostate) const { return sqlite3_bind_null(stmt, index); }
        int operator()(int64_t v) const { return sqlite3_bind_int64(stmt, index, v); }
        int operator()(int32_t v) const { return sqlite3_bind_int64(stmt, index, v); }
        // SQLite has no boolean storage class, so true and false are stored as the integers 1 and
        // 0.
        int operator()(bool v) const { return sqlite3_bind_int64(stmt, index, v ? 1 : 0); }
        int operator()(double v) const { return sqlite3_bind_double(stmt, index, v); }
        int operator()(const std::string& v) const {
            // The explicit length keeps every byte, embedded NULs included.
            return sqlite3_bind_text64(stmt, index, v.data(), v.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        }
        int operator()(const Bytes& v) const {
            // The data pointer of an empty buffer may be null, and SQLite binds a null pointer as
            // NULL; the zero-length blob keeps empty distinct from absent.
            if (v.empty()) return sqlite3_bind_zeroblob(stmt, index, 0);
            // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so the value may be
            // destroyed before the statement is stepped.
            return sqlite3_bind_blob64(stmt, index, v.data(), v.size(), SQLITE_TRANSIENT);
        }
    };
    const int rc = std::visit(Binder{stmt_, parameter}, value);
    // A parameter out of range or a value too big would otherwise run the
    // statement with NULL in its place.
    if (rc != SQLITE_OK)
        throw SQLiteDatabase::Failure::bind("parameter " + std::to_string(parameter) + ": " + sqlite3_errstr(rc), rc);
    return *this;
}

// One step completes a plain insert, update or delete. A statement that returns a row is left
// mid-run until the next bindAll() or its destruction.
void Statement::run(const std::vector<SQLValue>& values) {
    bindAll(values);
    step();
}

}  // namespace quirewell
