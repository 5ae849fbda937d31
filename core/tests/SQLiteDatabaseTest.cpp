/*
 * Checks the SQLite wrapper against real database files, each in a temporary folder of its own
 * test. The tests follow a connection through its life: opening by path, preparing, binding and
 * stepping statements, reading columns, and closing while statements or readers are still in use.
 * Several provoke failures and check that the kind, the result code and the text of the Failure
 * tell the cause.
 */
#include "core/store/SQLiteDatabase.h"

#include <gtest/gtest.h>

#include <fstream>

#include "core/tests/support/TestSupport.h"

namespace quirewell {
namespace {

using test::TempDir;

// Column v has no declared type, so SQLite keeps each value in the type it was bound with, which
// the round-trip test depends on.
std::unique_ptr<SQLiteDatabase> makeStore(const TempDir& dir, const std::string& name = "t.db") {
    auto db = SQLiteDatabase::openCreating((dir / name).string());
    db->execute("CREATE TABLE t (id INTEGER PRIMARY KEY, v);");
    return db;
}

TEST(SQLiteDatabase, ReadOnlyOpenOfMissingFileFailsAndCreatingOpenCreatesIt) {
    TempDir dir;
    const std::string path = (dir / "absent.db").string();
    EXPECT_THROW(SQLiteDatabase::openReadOnly(path), SQLiteDatabase::Failure);
    EXPECT_FALSE(std::filesystem::exists(path));
    SQLiteDatabase::openCreating(path);
    EXPECT_TRUE(std::filesystem::exists(path));
}

TEST(SQLiteDatabase, PathsWithUriCharactersOpen) {
    // In a file URI % starts an escape, ? the parameters and # the fragment; left raw, such names
    // would lead to another path.
    for (const std::string folder : {"with blank", "per%cent", "what?", "hash#tag", "ünï"}) {
        TempDir dir;
        std::filesystem::create_directories(dir / folder);
        makeStore(dir, folder + "/s.db");
        auto db = SQLiteDatabase::openReadOnly((dir / folder / "s.db").string());
        EXPECT_EQ(db->tables(), std::set<std::string>{"t"}) << folder;
        EXPECT_EQ(db->path(), (dir / folder / "s.db").string());
    }
    EXPECT_EQ(SQLiteDatabase::readOnlyURI("/a b/c?d#e%f"), "file:/a%20b/c%3Fd%23e%25f?mode=ro");
}

TEST(SQLiteDatabase, FileThatIsNotADatabaseFailsAtTheProbe) {
    TempDir dir;
    test::writeFile(dir / "chat.db", std::string(4096, 'x'));
    try {
        // SQLite reads the header only on first use, so a plain open of this file would succeed;
        // openReadOnly has to touch the content to fail here with code 26, SQLITE_NOTADB.
        SQLiteDatabase::openReadOnly((dir / "chat.db").string());
        FAIL() << "opened a text file";
    } catch (const SQLiteDatabase::Failure& failure) {
        EXPECT_EQ(failure.kind, SQLiteDatabase::Failure::Kind::open);
        EXPECT_EQ(failure.code, 26);
        EXPECT_EQ(failure.description(),
                  "can't open " + (dir / "chat.db").string() + ": file is not a database (26)");
        EXPECT_FALSE(failure.isPermission());
    }
}

TEST(SQLiteDatabase, FailureTextsAndPermissionRule) {
    using F = SQLiteDatabase::Failure;
    EXPECT_EQ(F::open("/x", 14, "unknown").description(), "can't open /x: unknown (14)");
    EXPECT_EQ(F::prepare("near \"x\": syntax error \u2014 x", 1).description(), "SQL: near \"x\": syntax error \u2014 x");
    EXPECT_EQ(F::step("disk I/O error", 10).description(), "SQL step: disk I/O error");
    struct Case {
        F failure;
        bool permission;
    };
    // Codes 3 and 23 count as permission failures on opening whatever the message says. Code 14
    // needs a telling message, matched without regard to case. Failures to prepare or step do not
    // count, even with code 23.
    const Case cases[] = {
        {F::open("/x", 3, "whatever"), true},
        {F::open("/x", 23, "whatever"), true},
        {F::open("/x", 14, "unable to open (operation not permitted)"), true},
        {F::open("/x", 14, "Not Authorized"), true},
        {F::open("/x", 14, "unable to open database file"), false},
        {F::prepare("not permitted", 1), false},
        {F::step("authorization denied", 23), false},
    };
    for (const auto& c : cases) EXPECT_EQ(c.failure.isPermission(), c.permission) << c.failure.description();
    EXPECT_EQ(F::open("/x", 1, "a"), F::open("/x", 1, "a"));
    EXPECT_FALSE(F::open("/x", 1, "a") == F::open("/x", 2, "a"));
}

TEST(SQLiteDatabase, PreparingEmptyTextFails) {
    TempDir dir;
    auto db = makeStore(dir);
    try {
        // SQLite itself reports success for empty SQL and gives back no statement, so the failure
        // has to come from the wrapper. The SQL text follows the dash in the description, and
        // being empty leaves the dash at the end.
        db->prepare("");
        FAIL();
    } catch (const SQLiteDatabase::Failure& failure) {
        EXPECT_EQ(failure.kind, SQLiteDatabase::Failure::Kind::prepare);
        EXPECT_EQ(failure.description().rfind("SQL: ", 0), 0u);
        EXPECT_TRUE(failure.description().ends_with(" \u2014 "));
    }
    EXPECT_THROW(db->execute("NOT SQL"), SQLiteDatabase::Failure);
}

// Failures keep SQLite's result code, so that their causes can be told apart.
TEST(SQLiteDatabase, FailuresKeepTheResultCode) {
    using F = SQLiteDatabase::Failure;
    struct Case {
        F failure;
        bool busy, interrupted, corrupt, io;
    };
    // Two codes stand for busy (5 and 6) and two for corrupt (11 and 26). 522 is an extended code,
    // 2 * 256 + 10, whose low byte 10 is SQLITE_IOERR, so comparing the whole value with 10 would
    // miss it.
    const Case cases[] = {
        {F::step("locked", 5), true, false, false, false},
        {F::step("locked", 6), true, false, false, false},
        {F::step("interrupted", 9), false, true, false, false},
        {F::step("malformed", 11), false, false, true, false},
        {F::step("not a database", 26), false, false, true, false},
        {F::step("short read", 522), false, false, false, true},  // SQLITE_IOERR_SHORT_READ
        {F::prepare("syntax", 1), false, false, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.failure.isBusy(), c.busy) << c.failure.description();
        EXPECT_EQ(c.failure.isInterrupted(), c.interrupted) << c.failure.description();
        EXPECT_EQ(c.failure.isCorrupt(), c.corrupt) << c.failure.description();
        EXPECT_EQ(c.failure.isIOError(), c.io) << c.failure.description();
    }

    TempDir dir;
    auto db = makeStore(dir);
    try {
        db->prepare("SELECT ?").bind(2, int64_t{1});
        FAIL() << "a parameter out of range was bound";
    } catch (const F& failure) {
        EXPECT_EQ(failure.kind, F::Kind::bind);
        EXPECT_EQ(failure.code, 25);  // SQLITE_RANGE
    }
    try {
        db->prepare("SELEC 1");
        FAIL();
    } catch (const F& failure) {
        EXPECT_EQ(failure.code, 1);
    }

    // A damaged page is told as corrupt when a step reaches it.
    db->execute("BEGIN");
    for (int i = 0; i < 2000; ++i) db->prepare("INSERT INTO t (v) VALUES (?)").run({std::string(100, 'x')});
    db->execute("COMMIT");
    // The store is closed before its file is overwritten, so that no connection still holds pages
    // of it.
    db.reset();
    {
        std::fstream file(dir / "t.db", std::ios::in | std::ios::out | std::ios::binary);
        // With 4096-byte pages this garbles pages 4 to 7. Page 1 with the header and schema stays
        // whole, so opening and preparing still succeed and the damage shows only when the sum
        // reads the rows.
        file.seekp(4096 * 3);
        const std::string garbage(4096 * 4, '\xA5');
        file.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
    }
    auto damaged = SQLiteDatabase::openReadOnly((dir / "t.db").string());
    try {
        auto all = damaged->prepare("SELECT sum(length(v)) FROM t");
        all.step();
        FAIL() << "the damaged pages were read";
    } catch (const F& failure) {
        EXPECT_EQ(failure.kind, F::Kind::step);
        EXPECT_TRUE(failure.isCorrupt()) << failure.description();
    }
}

// A watched statement polls the stop while it runs and ends with Stopped.
TEST(SQLiteDatabase, AWatchedLongStepStops) {
    TempDir dir;
    auto db = makeStore(dir);
    // The recursion has no end condition, and count(*) gives no row before the input ends, so the
    // first step would never return without the stop.
    const std::string endless = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT count(*) FROM n";
    int polls = 0;
    // The stop says no three times and yes from the fourth poll on. As polls stays above 3, a
    // handler left in place would stop the later count at its next poll.
    const Control control{[&] { return ++polls > 3; }, {}};
    EXPECT_THROW(db->watched(control, [&] { db->prepare(endless).step(); }), Stopped);
    EXPECT_GT(polls, 3);
    // The handler is gone afterwards: a later statement runs to its end.
    EXPECT_EQ(db->scalarInt("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) "
                            "SELECT count(*) FROM n"),
              100000);
}

TEST(SQLiteDatabase, BindingAndReadingKeepEveryByte) {
    TempDir dir;
    auto db = makeStore(dir);
    auto insert = db->prepare("INSERT INTO t (id, v) VALUES (?, ?)");
    const std::string withNul("a\0b", 3);
    const std::vector<SQLValue> values[] = {
        {int64_t{1}, std::monostate{}},
        {int64_t{2}, Bytes{}},
        {int64_t{3}, std::string()},
        {int64_t{4}, withNul},
        {int64_t{5}, Bytes{0, 1, 0, 2}},
        {int64_t{6}, true},
        {int64_t{7}, int32_t{-7}},
        {int64_t{8}, 2.5},
    };
    for (const auto& row : values) insert.run(row);
    EXPECT_EQ(db->lastInsertRowID(), 8);

    auto select = db->prepare("SELECT v FROM t WHERE id = ?");
    // One statement serves all the reads: bindAll must reset it before binding, and step leaves it
    // on the row that the checks look at.
    const auto read = [&](int64_t id) {
        select.bindAll({id});
        EXPECT_TRUE(select.step());
    };
    read(1);
    EXPECT_TRUE(select.isNull(0));
    EXPECT_FALSE(select.data(0));
    EXPECT_FALSE(select.string(0));
    EXPECT_EQ(select.int64(0), 0);
    read(2);
    // SQLite hands out a null pointer for an empty blob as well as for NULL, so the two have to be
    // told apart by the column type.
    ASSERT_TRUE(select.data(0));
    EXPECT_TRUE(select.data(0)->empty());
    EXPECT_FALSE(select.isNull(0));
    read(3);
    EXPECT_EQ(select.string(0), std::string());
    EXPECT_TRUE(select.data(0)->empty());
    read(4);
    EXPECT_EQ(select.string(0), withNul);
    read(5);
    EXPECT_EQ(select.data(0), (Bytes{0, 1, 0, 2}));
    read(6);
    EXPECT_EQ(select.int64(0), 1);
    read(7);
    EXPECT_EQ(select.int64(0), -7);
    read(8);
    EXPECT_DOUBLE_EQ(select.real(0), 2.5);

    select.bindAll({});  // resets and clears: the parameter is NULL, no row matches
    EXPECT_FALSE(select.step());
}

TEST(SQLiteDatabase, InvalidUtf8IsRepairedWhenRead) {
    TempDir dir;
    auto db = makeStore(dir);
    // The cast stores the bytes as text unchecked. FF cannot occur in UTF-8 and comes back as
    // U+FFFD, bytes EF BF BD.
    db->execute("INSERT INTO t (id, v) VALUES (1, CAST(X'61FF62' AS TEXT))");
    auto st = db->prepare("SELECT v FROM t");
    ASSERT_TRUE(st.step());
    // The literal is split because \xBD followed directly by b would be read as one longer hex
    // escape.
    EXPECT_EQ(st.string(0), "a\xEF\xBF\xBD" "b");
}

TEST(SQLiteDatabase, SchemaListingAndScalars) {
    TempDir dir;
    auto db = makeStore(dir);
    EXPECT_EQ(db->columns("t"), (std::set<std::string>{"id", "v"}));
    EXPECT_TRUE(db->columns("absent").empty());
    // A quote in the name must be escaped in the query; no such table exists, so the result is
    // empty and nothing throws.
    EXPECT_TRUE(db->columns("we\"ird").empty());
    // The table has no rows, and scalarInt gives 0 when there is none to read.
    EXPECT_EQ(db->scalarInt("SELECT id FROM t"), 0);
    EXPECT_EQ(db->scalarInt("SELECT 41 + 1"), 42);
}

TEST(SQLiteDatabase, StatementsOutliveTheirDatabaseObjectSafely) {
    TempDir dir;
    makeStore(dir)->execute("INSERT INTO t VALUES (1, 'x')");
    std::optional<Statement> kept;
    {
        auto db = SQLiteDatabase::openReadOnly((dir / "t.db").string());
        // The connection object is destroyed at the end of this block while the statement lives
        // on, so the underlying connection must last as long as the statement.
        kept.emplace(db->prepare("SELECT v FROM t"));
    }
    ASSERT_TRUE(kept->step());
    EXPECT_EQ(kept->string(0), "x");
}

// A second reader of an immutable open is immutable too, so a log-mode store
// gets no log files beside it; and a private copy's folder stays until its
// last reader closes.
TEST(SQLiteDatabase, AReaderOpensAsItsConnectionDidAndKeepsItsFile) {
    TempDir dir;
    makeStore(dir)->execute("PRAGMA journal_mode=WAL; INSERT INTO t VALUES (1, 'x'), (2, 'y');");
    const auto beside = [&] {
        return std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator());
    };
    // The log mode is stored in the file itself, but closing the last connection folds the log in
    // and removes it, so the store starts as one file.
    ASSERT_EQ(beside(), 1);
    {
        const auto reader = SQLiteDatabase::openReadOnly((dir / "t.db").string(), true)->openReader();
        EXPECT_EQ(reader->scalarInt("SELECT count(*) FROM t"), 2);
        EXPECT_EQ(beside(), 1);
    }

    auto released = std::make_shared<bool>(false);
    // The deleter is what matters: it records the moment the last holder lets go. The pointer is
    // moved into the open call below, so the test keeps no hold of its own.
    std::shared_ptr<void> owner(new int(0), [released](int* p) {
        *released = true;
        delete p;
    });
    auto db = SQLiteDatabase::openPrivateCopy((dir / "t.db").string(), std::move(owner));
    auto reader = db->openReader();
    db.reset();
    EXPECT_FALSE(*released);
    EXPECT_EQ(reader->scalarInt("SELECT count(*) FROM t"), 2);
    reader.reset();
    EXPECT_TRUE(*released);
}

}  // namespace
}  // namespace quirewell
