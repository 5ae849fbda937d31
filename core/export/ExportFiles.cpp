/*
 * Writes files and folders so that a failure removes the partial result and surfaces as a Failure.
 * Bytes arrive as pieces, either one ready-made text or the chunks a Sink hands on, and
 * writePieces checks room and writes each in turn. createFile sends them straight into a new file,
 * while writeFile sends them into a temporary that is flushed when asked and renamed over the
 * destination. Folder exports follow a similar path in three calls: temporaryFolder makes the
 * folder, the caller fills it, and placeFolder moves it in. Apart from the replaceable system call
 * table, state is kept per Sink or per thread.
 */
#include "core/export/ExportFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

namespace quirewell::ExportFiles {
namespace {

namespace fs = std::filesystem;

// A full disk and an exhausted quota become the same kind, so callers need not tell them apart.
// The error number is passed in because later calls may change errno.
[[noreturn]] void fail(int error, const std::string& what, const fs::path& path) {
    const auto kind = error == ENOSPC || error == EDQUOT ? Failure::Kind::noSpace : Failure::Kind::cannotWrite;
    throw Failure(kind, "cannot " + what + " " + path.string() + ": " + std::strerror(error));
}

// The name stays in the destination's own folder because rename cannot move across file systems.
// Each thread has its own generator, so no lock is needed; a name may still be taken, which the
// creating loops handle by drawing another.
fs::path temporaryName(const fs::path& destination) {
    static thread_local std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<int> letter(0, 25);
    std::string name = ".quirewell-";
    for (int i = 0; i < 6; ++i) name += static_cast<char>('a' + letter(random));
    return destination.parent_path() / name;
}

// Owns one file descriptor and closes it on every way out, including exceptions. It cannot be
// copied, since two owners would close the same number twice.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    // Closing reports write-back errors that a later close would lose.
    int close() {
        const int result = ::close(fd_);
        // Forgetting the number even after a failed close stops the destructor from closing it
        // again, when it might already belong to another file.
        fd_ = -1;
        return result;
    }

private:
    int fd_;
};

// Flushing a file saves its contents, while flushing a folder saves the names in it; a rename
// needs the second to survive a power loss.
void syncPath(const fs::path& given, bool directory) {
    // A bare file name's folder is the working folder.
    const fs::path path = given.empty() ? fs::path(".") : given;
    Descriptor fd(::open(path.c_str(), (directory ? O_RDONLY | O_DIRECTORY : O_RDONLY) | O_CLOEXEC));
    if (fd.get() < 0 || ::fsync(fd.get()) != 0) fail(errno, "flush", path);
}

void writeAll(int fd, std::string_view bytes, const fs::path& path) {
    while (!bytes.empty()) {
        // One call may take only part of the bytes, so the loop goes on with the rest. An
        // interrupted call is repeated, and a result of zero is turned into EIO so that the loop
        // cannot spin forever.
        const ssize_t written = systemCalls().write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) fail(written < 0 ? errno : EIO, "write", path);
        bytes.remove_prefix(static_cast<size_t>(written));
    }
}

// Every file and folder of the tree, then the tree itself.
void syncTree(const fs::path& folder) {
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        // Opening a link would follow it and flush its target, which may lie outside the tree.
        if (entry.is_symlink()) continue;
        syncPath(entry.path(), entry.is_directory());
    }
    syncPath(folder, true);
}

// Refuses (noSpace) a file of `bytes` that the destination's file system
// says it has no room for. A file system that gives no sizes is not judged.
void ensureRoom(const fs::path& destination, uintmax_t bytes) {
    const fs::path folder = destination.parent_path().empty() ? fs::path(".") : destination.parent_path();
    struct statvfs info {};
    if (systemCalls().statvfs(folder.c_str(), &info) != 0 || info.f_blocks == 0) return;
    // f_bavail counts the blocks open to ordinary users, in units of f_frsize. With 100 blocks of
    // 4096 bytes there are 409600 bytes of room, so a piece of 1048576 bytes is refused; a piece
    // that fits exactly passes.
    const uintmax_t room = static_cast<uintmax_t>(info.f_bavail) * info.f_frsize;
    if (room < bytes)
        throw Failure(Failure::Kind::noSpace, "cannot write " + destination.string() + ": it needs " +
                                                  std::to_string(bytes) + " bytes and " + std::to_string(room) +
                                                  " are free");
}

// A new file for writing; never through a link, never over anything.
int createNew(const fs::path& path) {
    // O_EXCL makes the check and the creation one step, and a link at the path counts as taken
    // even when it points nowhere. Callers read errno afterwards: EEXIST means the name is in use.
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
}

// Writes the file new at the target, removing it when `fill` throws.
template <class Fill>
void fillNewFile(const fs::path& target, Fill&& fill) {
    Descriptor file(createNew(target));
    // This stands before the try block so that a failed creation never unlinks a file that was
    // already there.
    if (file.get() < 0) fail(errno, "create", target);
    try {
        fill(file.get());
        if (file.close() != 0) fail(errno, "write", target);
    } catch (...) {
        ::unlink(target.c_str());
        throw;
    }
}

bool isEmptyFolder(const fs::path& path) {
    std::error_code error;
    return fs::is_directory(fs::symlink_status(path, error)) && fs::is_empty(path, error) && !error;
}

// What a file is written from: a function that hands its pieces, in order, to the output it is given.
using Pieces = std::function<void(const Sink::Output&)>;

void made(const Sink::Output& write, const Maker& make) {
    Sink sink(write);
    make(sink);
    sink.finish();
}

// Writes the pieces into the open file, each checked for room first when
// `judged` says so for the bytes written before it; gives the bytes written.
template <class Judged>
uint64_t writePieces(int fd, const fs::path& path, const Pieces& pieces, Judged&& judged) {
    uint64_t written = 0;
    pieces([&](std::string_view piece) {
        if (piece.empty()) return;
        // Room is asked for the coming piece alone, because the earlier ones are already written.
        // Empty pieces have returned by now and cost no query.
        if (judged(written, piece.size())) ensureRoom(path, piece.size());
        writeAll(fd, piece, path);
        written += piece.size();
    });
    return written;
}

uint64_t newFile(const fs::path& target, const Pieces& pieces) {
    uint64_t written = 0;
    fillNewFile(target, [&](int fd) {
        // Small files skip the query. After 900000 bytes a piece of 100000 stays below the limit
        // of 1048576 and is not checked, while a piece of 200000 reaches 1100000 and is.
        written = writePieces(fd, target, pieces,
                              [](uint64_t before, size_t size) { return before + size >= largeFileBytes; });
    });
    return written;
}

uint64_t replaceFile(const fs::path& destination, Durability durability, const Pieces& pieces) {
    std::error_code error;
    // The status is that of the path itself, so a symbolic link is refused here instead of being
    // replaced by the rename.
    const auto status = fs::symlink_status(destination, error);
    if (fs::exists(status) && !fs::is_regular_file(status))
        throw Failure(Failure::Kind::destinationRefused, destination.string() + " is not a file");
    fs::path temporary;
    int fd = -1;
    // Only a name already in use leads to another try; any other error would come back each time
    // and ends the loop at once.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = temporaryName(destination);
        fd = createNew(temporary);
        if (fd < 0 && errno != EEXIST) fail(errno, "create a file beside", destination);
    }
    if (fd < 0) fail(EEXIST, "create a file beside", destination);
    Descriptor file(fd);
    uint64_t written = 0;
    try {
        written = writePieces(file.get(), destination, pieces, [](uint64_t, size_t) { return true; });
        // The contents must reach the disk before the rename. In the other order a crash could
        // leave the destination's name on a file whose bytes were never saved.
        if (durability == Durability::synced && ::fsync(file.get()) != 0) fail(errno, "flush", destination);
        if (file.close() != 0) fail(errno, "write", destination);
        if (::rename(temporary.c_str(), destination.c_str()) != 0) fail(errno, "replace", destination);
    } catch (...) {
        ::unlink(temporary.c_str());
        throw;
    }
    // By now the new file is in place, so a failure here is reported although the destination has
    // already changed.
    if (durability == Durability::synced) syncPath(destination.parent_path(), true);
    return written;
}

}  // namespace

bool isStop(const std::exception& error) {
    const auto* failure = dynamic_cast<const Failure*>(&error);
    return failure && failure->kind == Failure::Kind::stopped;
}

Sink::Sink(Output output) : output_(std::move(output)) {
    // Room for a chunk and the piece that takes the text past it.
    if (output_) text_.reserve(chunkBytes + chunkBytes / 4);
}

void Sink::handOn() {
    if (text_.empty()) return;
    // The count and the clearing come after the output returns, so when it throws, the text and
    // bytes() stay as they were.
    output_(text_);
    handedOn_ += text_.size();
    text_.clear();
}

void Sink::put(std::string_view bytes) {
    if (!output_) {
        text_.append(bytes);
        return;
    }
    // The held text goes first to keep the bytes in order. The new bytes then bypass the buffer,
    // so a large piece is not copied into it.
    handOn();
    output_(bytes);
    handedOn_ += bytes.size();
}

void Sink::finish() {
    if (output_) handOn();
}

SystemCalls& systemCalls() {
    // The table is returned by reference and can be changed, so a replacement affects every later
    // write in the process until it is put back.
    static SystemCalls calls{::write, ::statvfs};
    return calls;
}

void createFile(const fs::path& target, std::string_view bytes) {
    newFile(target, [&](const Sink::Output& write) { write(bytes); });
}

uint64_t createFile(const fs::path& target, const Maker& make) {
    return newFile(target, [&](const Sink::Output& write) { made(write, make); });
}

void copyFile(const fs::path& source, const fs::path& target) {
    Descriptor from(::open(source.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));  // a FIFO put there never blocks
    struct stat info {};
    if (from.get() < 0 || ::fstat(from.get(), &info) != 0) fail(errno, "read", source);
    if (!S_ISREG(info.st_mode)) throw Failure(Failure::Kind::cannotWrite, "cannot copy " + source.string() + ": not a file");
    // The size is known up front, so room for the whole file is checked before the target is
    // created, unlike files made piece by piece.
    if (static_cast<uintmax_t>(info.st_size) >= largeFileBytes) ensureRoom(target, static_cast<uintmax_t>(info.st_size));
    fillNewFile(target, [&](int fd) {
        std::string buffer(256 * 1024, '\0');
        for (;;) {
            const ssize_t got = ::read(from.get(), buffer.data(), buffer.size());
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) fail(errno, "read", source);
            if (got == 0) break;
            writeAll(fd, std::string_view(buffer.data(), static_cast<size_t>(got)), target);
        }
    });
}

void writeFile(const fs::path& destination, std::string_view bytes, Durability durability) {
    replaceFile(destination, durability, [&](const Sink::Output& write) { write(bytes); });
}

uint64_t writeFile(const fs::path& destination, const Maker& make, Durability durability) {
    return replaceFile(destination, durability, [&](const Sink::Output& write) { made(write, make); });
}

void refuseInside(const fs::path& destination, const std::vector<fs::path>& places) {
    std::error_code ec;
    const fs::path target = fs::weakly_canonical(fs::absolute(destination, ec), ec);
    if (ec) return;
    for (const fs::path& place : places) {
        const fs::path real = fs::weakly_canonical(fs::absolute(place, ec), ec);
        if (ec || real.empty()) continue;
        // Paths are compared component by component: /data/store2 is not inside /data/store,
        // though /data/store/a is. The destination is refused when the place runs out first, which
        // includes the two being equal.
        const auto [placeEnd, targetAt] = std::mismatch(real.begin(), real.end(), target.begin(), target.end());
        if (placeEnd == real.end())
            throw Failure(Failure::Kind::destinationRefused,
                          "cannot write " + destination.string() + ": it is part of the store at " + place.string());
    }
}

fs::path temporaryFolder(const fs::path& destination) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path folder = temporaryName(destination);
        // mkdir fails when the name exists, so success means that this call made the folder and it
        // is new and empty.
        if (::mkdir(folder.c_str(), 0755) == 0) return folder;
        if (errno != EEXIST) fail(errno, "create a folder beside", destination);
    }
    fail(EEXIST, "create a folder beside", destination);
}

bool isEarlierExport(const fs::path& folder) {
    std::error_code error;
    // The link itself is examined, so a link to an earlier export does not count as one.
    if (!fs::is_directory(fs::symlink_status(folder, error))) return false;
    bool index = false, files = false;
    // One unfamiliar entry is enough to say no. placeFolder deletes what this accepts, so a folder
    // to which someone added a file of their own at the top level is kept.
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        const auto status = entry.symlink_status(error);
        if (name == "index.html" && fs::is_regular_file(status))
            index = true;
        else if (name == "files" && fs::is_directory(status))
            files = true;
        else
            return false;
    }
    return !error && index && files;
}

void placeFolder(const fs::path& temporary, const fs::path& destination, Durability durability) {
    std::error_code ignored;
    try {
        // The whole tree is flushed before it is moved, so that the final name never stands for
        // contents still waiting to be saved.
        if (durability == Durability::synced) syncTree(temporary);
        std::error_code error;
        const bool taken = fs::exists(fs::symlink_status(destination, error));
        if (!taken || isEmptyFolder(destination)) {
            // rename(2) replaces an empty folder in one step.
            if (::rename(temporary.c_str(), destination.c_str()) != 0) fail(errno, "move the export to", destination);
        } else if (isEarlierExport(destination)) {
            // rename cannot replace a folder that has something in it, so the old export moves to
            // a sibling name first and can be moved back if the second rename fails.
            const fs::path aside = temporaryName(destination);
            if (::rename(destination.c_str(), aside.c_str()) != 0) fail(errno, "set aside", destination);
            if (::rename(temporary.c_str(), destination.c_str()) != 0) {
                // Moving the old export back may overwrite errno, so the cause of the failure is
                // saved first.
                const int error2 = errno;
                ::rename(aside.c_str(), destination.c_str());
                fail(error2, "move the export to", destination);
            }
            // The new export is already in place, so trouble removing the old one is not reported
            // as a failed export.
            fs::remove_all(aside, ignored);
        } else {
            throw Failure(Failure::Kind::destinationRefused,
                          destination.string() + " holds something other than an earlier export");
        }
        if (durability == Durability::synced) syncPath(destination.parent_path(), true);
    } catch (...) {
        // Once the move has succeeded nothing is left under this name, so a failed flush
        // afterwards does not delete the placed export.
        fs::remove_all(temporary, ignored);
        throw;
    }
}

bool claim(const fs::path& path, bool folder) {
    if (folder) {
        if (::mkdir(path.c_str(), 0755) == 0) return true;
    } else {
        const int fd = createNew(path);
        if (fd >= 0) {
            ::close(fd);
            return true;
        }
    }
    // A taken name is an ordinary answer that lets the caller try the next one; other errors would
    // not go away with a new name.
    if (errno == EEXIST) return false;
    fail(errno, "create", path);
}

void releaseClaim(const fs::path& path) noexcept {
    struct stat info {};
    // lstat looks at a link itself, so a link is neither a file nor a folder here and stays. The
    // function never throws, and a path that is already gone is simply ignored.
    if (::lstat(path.c_str(), &info) != 0) return;
    if (S_ISREG(info.st_mode) && info.st_size == 0)
        ::unlink(path.c_str());
    else if (S_ISDIR(info.st_mode))
        ::rmdir(path.c_str());  // only when empty
}

}  // namespace quirewell::ExportFiles
