#pragma once
// How the stores' files are opened and which files beside them may be read.
// A store is read so that nothing is written beside it: a store in log mode
// whose log is absent opens immutable, and one that cannot be read in place
// while a log is present (a read-only folder, a hot journal) is read from a
// private copy. Only regular files are opened: a FIFO would block the open.

#include <filesystem>
#include <memory>

#include "core/store/SQLiteDatabase.h"

namespace quirewell::StoreFile {

// A regular file (links followed); false for folders, FIFOs, devices, sockets and missing paths.
bool isRegularFile(const std::filesystem::path& path);

// Throws SQLiteDatabase::Failure, as SQLiteDatabase::openReadOnly does.
std::unique_ptr<SQLiteDatabase> openReadOnly(const std::filesystem::path& store);

// Whether the file's real path (every link resolved) lies inside the folder's
// real path; false when either cannot be resolved.
bool realPathInside(const std::filesystem::path& file, const std::filesystem::path& folder);

}  // namespace quirewell::StoreFile
