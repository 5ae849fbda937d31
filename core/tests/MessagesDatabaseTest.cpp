/*
 * Checks how a message store is opened and how its raw dates convert. Small stores are written to
 * a temporary folder from one minimal schema plus extra SQL, then opened, and the outcome is
 * either a working reader or a failure with a kind and a detail text. Opening must leave the
 * store's bytes, times and folder as they were. The permission cases go through the developer tool
 * in a separate process, because they need another user. The last two tests cover date conversion
 * in both directions, including the range limits.
 */
#include "core/store/MessagesDatabase.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/store/AppleTime.h"
#include "core/tests/support/TestSupport.h"

namespace quirewell {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using Kind = MessagesDatabase::Failure::Kind;

// This schema has the required tables and none of the attachment ones. It must contain each table
// in requiredTables(), because a test below drops them one at a time and SQLite refuses to drop a
// table that does not exist.
const char* const kMinimalSchema =
    "CREATE TABLE message (ROWID INTEGER PRIMARY KEY, guid TEXT, text TEXT, handle_id INTEGER, "
    "  is_from_me INTEGER, date INTEGER, attributedBody BLOB, service TEXT);"
    "CREATE TABLE chat (ROWID INTEGER PRIMARY KEY, guid TEXT, chat_identifier TEXT, style INTEGER);"
    "CREATE TABLE handle (ROWID INTEGER PRIMARY KEY, id TEXT, service TEXT);"
    "CREATE TABLE chat_message_join (chat_id INTEGER, message_id INTEGER);"
    "CREATE TABLE chat_handle_join (chat_id INTEGER, handle_id INTEGER);";

// The extra SQL runs after the schema on the same connection, so it can add tables as well as drop
// the ones just made. The connection goes out of scope on return, before a caller opens the store.
fs::path writeStore(const fs::path& folder, const std::string& extra = "") {
    fs::create_directories(folder);
    auto db = SQLiteDatabase::openCreating((folder / "chat.db").string());
    db->execute(std::string(kMinimalSchema) + extra);
    return folder / "chat.db";
}

// An empty result means the store opened. The detail is written only on failure, so after a
// success it still holds what the caller put there. Exceptions of other types pass through and
// fail the test.
std::optional<Kind> openKind(const fs::path& store, std::string* detail = nullptr) {
    try {
        MessagesDatabase database(store);
        return std::nullopt;
    } catch (const MessagesDatabase::Failure& failure) {
        if (detail) *detail = failure.detail;
        return failure.kind;
    }
}

TEST(MessagesDatabase, OpeningOutcomes) {
    TempDir dir;
    EXPECT_EQ(openKind(dir / "nowhere" / "chat.db"), Kind::missing);
    fs::create_directories(dir / "empty");
    EXPECT_EQ(openKind(dir / "empty" / "chat.db"), Kind::missing);

    test::writeFile(dir / "text" / "chat.db", "hello, this is not a database\n");
    std::string detail;
    EXPECT_EQ(openKind(dir / "text" / "chat.db", &detail), Kind::unrecognized);
    EXPECT_EQ(detail.rfind("can't open ", 0), 0u) << detail;
    // 26 is SQLite's SQLITE_NOTADB code, so the detail carries the library's own reason and not
    // just the path.
    EXPECT_TRUE(detail.ends_with("(26)")) << detail;

    const fs::path good = writeStore(dir / "good",
                                     "CREATE TABLE attachment (ROWID INTEGER PRIMARY KEY, guid TEXT);"
                                     "CREATE TABLE message_attachment_join (message_id INTEGER, attachment_id INTEGER);");
    MessagesDatabase database(good);
    EXPECT_TRUE(database.messageColumns().count("attributedBody"));
    EXPECT_FALSE(database.messageColumns().count("date_read"));
    // Attachment columns are listed here because both the attachment table and its join table
    // exist. The stores further down lack one or both and report an empty set.
    EXPECT_EQ(database.attachmentColumns(), (std::set<std::string>{"ROWID", "guid"}));
    EXPECT_EQ(database.folder(), dir / "good");

    fs::create_directories(dir / "fifo");
    ASSERT_EQ(mkfifo((dir / "fifo" / "chat.db").c_str(), 0600), 0);  // would block the open
    // Opening a FIFO for reading waits until something opens it for writing, so the file type has
    // to be checked before SQLite touches the path. Otherwise this call would hang.
    EXPECT_EQ(openKind(dir / "fifo" / "chat.db", &detail), Kind::unrecognized);
    EXPECT_EQ(detail, "not a regular file");

    MessagesDatabase noAttachments(writeStore(dir / "noatt"));
    EXPECT_TRUE(noAttachments.attachmentColumns().empty());
    MessagesDatabase noJoin(writeStore(dir / "nojoin", "CREATE TABLE attachment (ROWID INTEGER PRIMARY KEY, guid TEXT);"));
    EXPECT_TRUE(noJoin.attachmentColumns().empty());
}

TEST(MessagesDatabase, EachMissingRequiredTableIsNamed) {
    for (const std::string& table : MessagesDatabase::requiredTables()) {
        // A fresh folder for each table keeps the previous store from being reused, since creating
        // the schema twice in one file would fail.
        TempDir dir;
        const fs::path store = writeStore(dir / "Messages", "DROP TABLE " + table + ";");
        std::string detail;
        EXPECT_EQ(openKind(store, &detail), Kind::unrecognized);
        EXPECT_EQ(detail, "no " + table + " table");
    }
    TempDir dir;
    const fs::path store = writeStore(dir / "Messages", "DROP TABLE chat; DROP TABLE message;");
    std::string detail;
    openKind(store, &detail);
    // With two tables gone only one is named, and the order of the check decides which: message is
    // reported although chat was dropped first.
    EXPECT_EQ(detail, "no message table");
}

// A table SQLite cannot describe must not pass for one without optional columns.
TEST(MessagesDatabase, UndescribableTablesMakeTheStoreUnrecognized) {
    TempDir dir;
    // Builds SQL that puts a table's row straight into sqlite_master, for example
    // ('table','handle','handle',0,'CREATE VIRTUAL TABLE ...'). Running that CREATE normally would
    // fail at once because the module does not exist. The sql is pasted between single quotes, so
    // it must not contain one.
    const auto schemaRow = [](const char* name, const char* sql) {
        return std::string("PRAGMA writable_schema=ON; INSERT INTO sqlite_master VALUES('table','") + name + "','" +
               name + "',0,'" + sql + "'); PRAGMA writable_schema=OFF;";
    };
    const struct {
        const char* name;
        std::string extra;
        const char* detail;
    } cases[] = {
        {"handle", "DROP TABLE handle;" + schemaRow("handle", "CREATE VIRTUAL TABLE handle USING nosuchmodule()"),
         "cannot list the columns of handle: "},
        {"attachment",
         "CREATE TABLE message_attachment_join (message_id INTEGER, attachment_id INTEGER);" +
             schemaRow("attachment", "CREATE VIRTUAL TABLE attachment USING nosuchmodule()"),
         "cannot list the columns of attachment: "},
    };
    for (const auto& c : cases) {
        std::string detail;
        EXPECT_EQ(openKind(writeStore(dir.path() / c.name, c.extra), &detail), Kind::unrecognized) << c.name;
        // Only the start of the detail is compared, because SQLite's own message follows the
        // colon.
        EXPECT_EQ(detail.rfind(c.detail, 0), 0u) << c.name << ": " << detail;
    }
}

TEST(MessagesDatabase, OpeningChangesNothingOnDisk) {
    TempDir dir;
    const fs::path store = writeStore(dir / "Messages");
    const std::string before = test::readFile(store);
    struct stat s1 {};
    stat(store.c_str(), &s1);
    { MessagesDatabase database(store); }
    // The reader is closed again by now, so the second reading covers what closing does as well as
    // what opening does.
    struct stat s2 {};
    stat(store.c_str(), &s2);
    EXPECT_EQ(test::readFile(store), before);
    EXPECT_EQ(s1.st_mtim.tv_sec, s2.st_mtim.tv_sec);
    EXPECT_EQ(s1.st_mtim.tv_nsec, s2.st_mtim.tv_nsec);
    // One entry means only chat.db is there, with no journal, -wal or -shm file left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "Messages"), fs::directory_iterator()), 1);
}

// Root reads every file, so the refusals run the developer tool as nobody.
TEST(MessagesDatabase, RefusedFolderAndFileGiveNoAccess) {
    if (geteuid() != 0 && access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "no setpriv";
    TempDir dir("quirewell-perm");
    // The other user has to be able to pass through this folder. Otherwise each case below would
    // be refused here and not at the folder or file it is about.
    fs::permissions(dir.path(), fs::perms::all);
    const auto asNobody = [&](const fs::path& data) {
        std::string out;
        // 65534 is the usual id of nobody. Clearing the supplementary groups matters because
        // root's groups would otherwise stay with the process and could still grant access.
        const std::string prefix = geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
        test::runCommand(prefix + test::shellQuote(test::devTool().string()) + " open " +
                             test::shellQuote(data.string()),
                         &out);
        return out;
    };
    if (geteuid() != 0) GTEST_SKIP() << "needs root to switch to an unprivileged user";
    // A folder that exists but may not be listed.
    writeStore(dir / "locked" / "Messages");
    fs::permissions(dir / "locked", fs::perms::all);
    // The parent was opened to everyone just before, so the refusal can come only from Messages
    // itself, which its owner alone may enter.
    fs::permissions(dir / "locked" / "Messages", fs::perms::owner_all);
    EXPECT_EQ(asNobody(dir / "locked"), "noAccess\n");
    // A store file that may not be read, in a folder that lists.
    const fs::path store = writeStore(dir / "file" / "Messages");
    fs::permissions(dir / "file", fs::perms::all);
    fs::permissions(dir / "file" / "Messages", fs::perms::all);
    // The file belongs to root and gives others no rights, while the folder around it is fully
    // open, so only reading the file can fail.
    fs::permissions(store, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(asNobody(dir / "file"), "noAccess\n");
    // The same store made readable opens.
    fs::permissions(store, fs::perms::all);
    EXPECT_EQ(asNobody(dir / "file").rfind("ready\n", 0), 0u);

    // A store with a log but no -shm in a folder that may not be written is
    // read from a private copy, and nothing is left beside it.
    const fs::path logged = writeStore(dir / "log" / "Messages", "PRAGMA journal_mode=WAL;");
    // The write happens in a child process so that it can end without closing its connection. The
    // WAL mode set by writeStore is stored in the database file, so the child's insert goes to the
    // log too.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto db = SQLiteDatabase::openCreating(logged.string());
        db->execute("INSERT INTO chat (ROWID, guid) VALUES (1, 'g');");
        // _exit skips destructors. A normal close of the last connection would move the log into
        // the database and delete it, and the case would be lost.
        _exit(0);  // the connection stays open: its log stays behind
    }
    waitpid(child, nullptr, 0);
    ASSERT_TRUE(fs::exists(dir / "log" / "Messages" / "chat.db-wal"));
    // A reader of a WAL store normally needs the -shm file and would create it when absent. The
    // permissions below forbid that to others: they may list the folder but not write to it.
    fs::remove(dir / "log" / "Messages" / "chat.db-shm");
    fs::permissions(dir / "log", fs::perms::all);
    fs::permissions(dir / "log" / "Messages", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                                  fs::perms::others_read | fs::perms::others_exec);
    for (const char* name : {"chat.db", "chat.db-wal"})
        fs::permissions(dir / "log" / "Messages" / name, fs::perms::owner_all | fs::perms::others_read);
    EXPECT_EQ(asNobody(dir / "log").rfind("ready\n", 0), 0u);
    EXPECT_FALSE(fs::exists(dir / "log" / "Messages" / "chat.db-shm"));
}

TEST(MessagesDatabase, DevToolReportsOutcomes) {
    TempDir dir;
    std::string out;
    EXPECT_EQ(test::runCommand(test::devTool().string() + " open /nonexistent", &out), 1);
    EXPECT_EQ(out, "missing\n");
    writeStore(dir / "Messages", "DROP TABLE chat_handle_join;");
    EXPECT_EQ(test::runCommand(test::devTool().string() + " open " + test::shellQuote(dir.path().string()), &out), 1);
    // The tool is given the folder that holds Messages and adds the failure's detail after the
    // kind. A failed open also shows in the exit status, which is 1 here and above.
    EXPECT_EQ(out, "unrecognized: no chat_handle_join table\n");
}

TEST(AppleTime, RawValuesToDates) {
    struct Case {
        int64_t raw;
        std::optional<double> seconds;
    };
    // Zero means no date. Magnitudes up to 100'000'000'000 are read as seconds and larger ones as
    // nanoseconds, so 100'000'000'000 stays as it is while 100'000'000'001 is divided by 1e9 to
    // 100.000000001. INT64_MIN is included because its magnitude does not fit in int64_t, so
    // negating it to compare sizes would overflow.
    const Case cases[] = {
        {0, std::nullopt},
        {100'000'000'000, 100'000'000'000.0},
        {100'000'000'001, 100.000000001},
        {-100'000'000'000, -100'000'000'000.0},
        {-100'000'000'001, -100.000000001},
        {-5, -5.0},
        {1, 1.0},
        {INT64_MIN, static_cast<double>(INT64_MIN) / 1e9},
        {INT64_MAX, static_cast<double>(INT64_MAX) / 1e9},
    };
    for (const auto& c : cases) {
        auto date = AppleTime::date(c.raw);
        // Stops before the expected value is dereferenced, which is valid only when both sides
        // agree that there is a date.
        ASSERT_EQ(date.has_value(), c.seconds.has_value()) << c.raw;
        if (date) {
            EXPECT_DOUBLE_EQ(date->seconds, *c.seconds) << c.raw;
        }
    }
}

TEST(AppleTime, DatesToRawNanoseconds) {
    EXPECT_EQ(AppleTime::raw(Date{0}), 0);
    EXPECT_EQ(AppleTime::raw(Date{1.25}), 1'250'000'000);
    EXPECT_EQ(AppleTime::raw(Date{-1.25}), -1'250'000'000);
    EXPECT_EQ(AppleTime::raw(Date{1e-9 * 0.5}), 1);  // half away from zero
    // NaN becomes 0, the raw value that reads back as no date. Values beyond int64_t are held at
    // its ends, because converting such a double directly is undefined behaviour.
    EXPECT_EQ(AppleTime::raw(Date{std::nan("")}), 0);
    EXPECT_EQ(AppleTime::raw(Date{1e300}), INT64_MAX);
    EXPECT_EQ(AppleTime::raw(Date{-1e300}), INT64_MIN);
    EXPECT_EQ(AppleTime::raw(Date{INFINITY}), INT64_MAX);
    EXPECT_EQ(AppleTime::raw(Date{-INFINITY}), INT64_MIN);
    // Within 100 s of the reference instant nanoseconds read back as seconds;
    // real message dates are far from it.
    for (double s : {722'000'000.123456, -31'000'000.5, 101.0}) {
        EXPECT_NEAR(AppleTime::date(AppleTime::raw(Date{s}))->seconds, s, 1e-6);
    }
}

}  // namespace
}  // namespace quirewell
