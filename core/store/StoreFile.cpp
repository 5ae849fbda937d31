#include "core/store/StoreFile.h"

#include <sqlite3.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <system_error>

namespace quirewell::StoreFile {
namespace fs = std::filesystem;

namespace {

fs::path besideStore(const fs::path& store, const char* suffix) {
    return fs::path(store.string() + suffix);
}

bool isPresent(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

// Bytes 18 and 19 of the header are 2 for a store in write-ahead log mode.
bool isInLogMode(const fs::path& store) {
    std::ifstream in(store, std::ios::binary);
    char header[20] = {};
    if (!in.read(header, sizeof header)) return false;
    return std::memcmp(header, "SQLite format 3", 16) == 0 && header[18] == 2 && header[19] == 2;
}

// A private 0700 folder, removed with everything in it when released.
struct PrivateFolder {
    fs::path path;
    ~PrivateFolder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

std::shared_ptr<PrivateFolder> makePrivateFolder() {
    std::error_code ec;
    std::string pattern = (fs::temp_directory_path(ec) / "quirewell-store-XXXXXX").string();
    if (ec || !::mkdtemp(pattern.data())) return nullptr;
    auto folder = std::make_shared<PrivateFolder>();
    folder->path = pattern;
    return folder;
}

// The store and its logs copied into a private folder, then opened there, so
// SQLite may apply the log to the copy.
std::unique_ptr<SQLiteDatabase> openCopy(const fs::path& store, const SQLiteDatabase::Failure& inPlace) {
    const auto folder = makePrivateFolder();
    if (!folder) throw inPlace;
    const fs::path copy = folder->path / store.filename();
    for (const char* suffix : {"", "-wal", "-journal"}) {
        const fs::path from = besideStore(store, suffix);
        if (*suffix && !isPresent(from)) continue;
        std::error_code ec;
        fs::copy_file(from, besideStore(copy, suffix), ec);
        if (ec) throw inPlace;
    }
    try {
        return SQLiteDatabase::openPrivateCopy(copy.string(), folder);
    } catch (const SQLiteDatabase::Failure&) {
        throw inPlace;
    }
}

}  // namespace

bool isRegularFile(const fs::path& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

std::unique_ptr<SQLiteDatabase> openReadOnly(const fs::path& store) {
    if (!isRegularFile(store)) throw SQLiteDatabase::Failure::open(store.string(), SQLITE_CANTOPEN, "not a regular file");
    const bool hasLog = isPresent(besideStore(store, "-wal")) || isPresent(besideStore(store, "-journal"));
    // Reading a store in log mode creates its -wal and -shm files; with no log
    // present there is nothing to read from one.
    if (!hasLog && isInLogMode(store)) return SQLiteDatabase::openReadOnly(store.string(), true);
    try {
        return SQLiteDatabase::openReadOnly(store.string());
    } catch (const SQLiteDatabase::Failure& failure) {
        if (!hasLog || failure.isPermission()) throw;
        return openCopy(store, failure);
    }
}

bool realPathInside(const fs::path& file, const fs::path& folder) {
    std::error_code ec;
    const fs::path realFile = fs::canonical(file, ec);
    if (ec) return false;
    const fs::path realFolder = fs::canonical(folder, ec);
    if (ec) return false;
    auto [folderEnd, fileAt] = std::mismatch(realFolder.begin(), realFolder.end(), realFile.begin(), realFile.end());
    return folderEnd == realFolder.end() && fileAt != realFile.end();
}

}  // namespace quirewell::StoreFile
