/*
 * Checks that message stores are opened for reading without leaving a trace: the folder's entries
 * and the files' bytes are compared before and after. Two stores are prepared in awkward states,
 * one in log mode without its log and one with an interrupted transaction. The remaining tests
 * cover which paths count as regular files and which files really lie inside a folder once links
 * and ".." are resolved.
 */
#include "core/store/StoreFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/tests/support/TestSupport.h"

namespace quirewell {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

size_t entries(const fs::path& folder) {
    return static_cast<size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

// Runs the statements in a child that ends without closing its connection, so
// whatever log the writes left stays behind.
void writeAndVanish(const fs::path& store, const std::string& sql) {
    // A separate process is needed because its death drops the file locks while the journal stays
    // on disk.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // An exception must not leave the child, or it would carry on running the parent's tests;
        // it becomes exit status 1 instead.
        try {
            auto db = SQLiteDatabase::openCreating(store.string());
            db->execute(sql);
            // Closing the connection would roll the transaction back and remove the journal the
            // test needs.
            db.release();  // never closed
        } catch (...) {
            _exit(1);
        }
        // Skips exit handlers and the flushing of buffers inherited from the parent, which would
        // otherwise print twice.
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(StoreFile, ALogModeStoreWithoutItsLogOpensWithNothingBesideIt) {
    TempDir dir;
    const fs::path store = dir / "chat.db";
    SQLiteDatabase::openCreating(store.string())
        ->execute("PRAGMA journal_mode=WAL; CREATE TABLE t(x); INSERT INTO t VALUES (1), (2);");
    ASSERT_EQ(entries(dir.path()), 1u);  // the last close folds the log into the store
    const std::string before = test::readFile(store);
    {
        auto db = StoreFile::openReadOnly(store);
        EXPECT_EQ(db->scalarInt("SELECT count(*) FROM t"), 2);
        EXPECT_EQ(entries(dir.path()), 1u);
    }
    EXPECT_EQ(entries(dir.path()), 1u);
    EXPECT_EQ(test::readFile(store), before);
}

// A writer that died mid-transaction leaves a hot journal: a read-only open
// cannot roll it back, so the store is read from a private copy.
TEST(StoreFile, AStoreWithAHotJournalIsReadFromAPrivateCopy) {
    TempDir dir;
    const fs::path store = dir / "chat.db";
    SQLiteDatabase::openCreating(store.string())
        ->execute("CREATE TABLE t(x); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
                  "INSERT INTO t SELECT randomblob(200) FROM n;");
    // With a cache of only two pages SQLite must write changed pages to the store before any
    // commit. The store file is then half updated, and only the journal holds the old pages.
    writeAndVanish(store, "PRAGMA cache_size=2; BEGIN; UPDATE t SET x = zeroblob(300);");
    ASSERT_TRUE(fs::exists(dir / "chat.db-journal"));
    const std::string store0 = test::readFile(store), journal0 = test::readFile(dir / "chat.db-journal");
    {
        auto db = StoreFile::openReadOnly(store);
        // The unfinished update made values 300 bytes long; finding all 5000 at 200 proves the
        // journal was applied to what is read.
        EXPECT_EQ(db->scalarInt("SELECT count(*) FROM t WHERE length(x) = 200"), 5000);
    }
    // The original store and its journal must stay as they were, still waiting for their owner's
    // own recovery.
    EXPECT_EQ(test::readFile(store), store0);
    EXPECT_EQ(test::readFile(dir / "chat.db-journal"), journal0);
    EXPECT_EQ(entries(dir.path()), 2u);
}

TEST(StoreFile, OnlyRegularFilesOpen) {
    TempDir dir;
    // Opening a pipe for reading normally waits for a writer, so the kind of file has to be
    // checked without such an open, or this test would hang.
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    fs::create_directory(dir / "folder");
    for (const char* name : {"fifo", "folder", "absent"}) {
        EXPECT_FALSE(StoreFile::isRegularFile(dir / name)) << name;
        EXPECT_THROW(StoreFile::openReadOnly(dir / name), SQLiteDatabase::Failure) << name;
    }
}

TEST(StoreFile, RealPathsInsideAFolder) {
    TempDir dir;
    fs::create_directories(dir / "Messages" / "Attachments");
    test::writeFile(dir / "Messages" / "Attachments" / "a.jpg", "a");
    test::writeFile(dir / "outside.txt", "o");
    fs::create_symlink(dir / "outside.txt", dir / "Messages" / "Attachments" / "link.jpg");
    fs::create_symlink(dir / "Messages" / "Attachments" / "a.jpg", dir / "in-link.jpg");
    const fs::path messages = dir / "Messages";
    struct Case {
        fs::path file;
        bool inside;
    };
    // What counts is where the file really lies, not how its path is spelled: a link inside that
    // leads out fails, a link outside that leads in passes. The folder itself, an absent file and
    // a relative path are not inside.
    const Case cases[] = {
        {messages / "Attachments" / "a.jpg", true},
        {messages / "Attachments" / ".." / "Attachments" / "a.jpg", true},
        {dir / "in-link.jpg", true},  // a link from outside to a file inside
        {messages / "Attachments" / "link.jpg", false},
        {messages / ".." / "outside.txt", false},
        {messages, false},
        {messages / "Attachments" / "absent.jpg", false},
        {"/etc/passwd", false},
        {"Attachments/a.jpg", false},
    };
    for (const Case& c : cases) EXPECT_EQ(StoreFile::realPathInside(c.file, messages), c.inside) << c.file;
    // "MessagesOther" begins with the text "Messages", so comparing paths as plain strings would
    // wrongly accept it; whole path components must match.
    fs::create_directories(dir / "MessagesOther");
    test::writeFile(dir / "MessagesOther" / "b.jpg", "b");
    EXPECT_FALSE(StoreFile::realPathInside(dir / "MessagesOther" / "b.jpg", messages));
}

}  // namespace
}  // namespace quirewell
