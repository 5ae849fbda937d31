#include "core/store/SQLiteDatabase.h"

#include <gtest/gtest.h>

#include "core/tests/support/TestSupport.h"

namespace quirewell {
namespace {

using test::TempDir;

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
    EXPECT_EQ(F::prepare("near \"x\": syntax error \u2014 x").description(), "SQL: near \"x\": syntax error \u2014 x");
    EXPECT_EQ(F::step("disk I/O error").description(), "SQL step: disk I/O error");
    struct Case {
        F failure;
        bool permission;
    };
    const Case cases[] = {
        {F::open("/x", 3, "whatever"), true},
        {F::open("/x", 23, "whatever"), true},
        {F::open("/x", 14, "unable to open (operation not permitted)"), true},
        {F::open("/x", 14, "Not Authorized"), true},
        {F::open("/x", 14, "unable to open database file"), false},
        {F::prepare("not permitted"), false},
        {F::step("authorization denied"), false},
    };
    for (const auto& c : cases) EXPECT_EQ(c.failure.isPermission(), c.permission) << c.failure.description();
    EXPECT_EQ(F::open("/x", 1, "a"), F::open("/x", 1, "a"));
    EXPECT_FALSE(F::open("/x", 1, "a") == F::open("/x", 2, "a"));
}

TEST(SQLiteDatabase, PreparingEmptyTextFails) {
    TempDir dir;
    auto db = makeStore(dir);
    try {
        db->prepare("");
        FAIL();
    } catch (const SQLiteDatabase::Failure& failure) {
        EXPECT_EQ(failure.kind, SQLiteDatabase::Failure::Kind::prepare);
        EXPECT_EQ(failure.description().rfind("SQL: ", 0), 0u);
        EXPECT_TRUE(failure.description().ends_with(" \u2014 "));
    }
    EXPECT_THROW(db->execute("NOT SQL"), SQLiteDatabase::Failure);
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
    db->execute("INSERT INTO t (id, v) VALUES (1, CAST(X'61FF62' AS TEXT))");
    auto st = db->prepare("SELECT v FROM t");
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.string(0), "a\xEF\xBF\xBD" "b");
}

TEST(SQLiteDatabase, SchemaListingAndScalars) {
    TempDir dir;
    auto db = makeStore(dir);
    EXPECT_EQ(db->columns("t"), (std::set<std::string>{"id", "v"}));
    EXPECT_TRUE(db->columns("absent").empty());
    EXPECT_TRUE(db->columns("we\"ird").empty());
    EXPECT_EQ(db->scalarInt("SELECT id FROM t"), 0);
    EXPECT_EQ(db->scalarInt("SELECT 41 + 1"), 42);
}

TEST(SQLiteDatabase, StatementsOutliveTheirDatabaseObjectSafely) {
    TempDir dir;
    makeStore(dir)->execute("INSERT INTO t VALUES (1, 'x')");
    std::optional<Statement> kept;
    {
        auto db = SQLiteDatabase::openReadOnly((dir / "t.db").string());
        kept.emplace(db->prepare("SELECT v FROM t"));
    }
    ASSERT_TRUE(kept->step());
    EXPECT_EQ(kept->string(0), "x");
}

}  // namespace
}  // namespace quirewell
