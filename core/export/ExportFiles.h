#pragma once
// Putting finished exports in place without ever leaving half a file: a file
// is written to a temporary beside its destination, flushed to disk and
// renamed over it; an HTML folder is written as a temporary sibling and moved
// in. A batch claims each free name first, atomically, so nothing already
// there (or written there meanwhile) is overwritten.
//
// Temporary names are short and fixed in length (".quirewell-" and six
// letters), so they fit wherever the destination's name fits.
//
// A full disk fails before anything is written: an export file, and any file
// of an HTML export of `largeFileBytes` or more, is written only when its file
// system says it has room for it. A file made as it is written (a Sink) is
// judged a chunk at a time, each before it is written.

#include <sys/types.h>

#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct statvfs;

namespace quirewell::ExportFiles {

struct Failure : std::exception {
    enum class Kind {
        cannotWrite,         // the file system refused or failed
        noSpace,             // the disk or the quota is full
        destinationRefused,  // something that is not ours to replace is in the way
        stopped,             // the caller asked for the run to end: a cancellation, never shown as a failure
    };
    Kind kind;
    std::string message;
    Failure(Kind k, std::string text) : kind(k), message(std::move(text)) {}
    const char* what() const noexcept override { return message.c_str(); }
};

// Whether the error ends a run its caller stopped: a cancellation, never a failure to show.
bool isStop(const std::exception& error);

enum class Durability { synced, unsynced };

// Where a file's bytes go while they are made. The maker appends to text()
// and calls spill() now and then; once the text holds a chunk it is written
// out and emptied, keeping its room, so a file of any size takes one chunk of
// memory. A sink made without an output keeps everything in text().
class Sink {
public:
    static constexpr size_t chunkBytes = size_t{1} << 20;
    using Output = std::function<void(std::string_view)>;

    explicit Sink(Output output = {});
    std::string& text() { return text_; }
    void spill() {
        if (text_.size() >= chunkBytes && output_) handOn();
    }
    // What the text holds, then the bytes, written out as they stand.
    void put(std::string_view bytes);
    // Writes out what the text still holds.
    void finish();
    // Every byte made so far.
    uint64_t bytes() const { return handedOn_ + text_.size(); }

private:
    void handOn();
    Output output_;
    std::string text_;
    uint64_t handedOn_ = 0;
};
using Maker = std::function<void(Sink&)>;

// The bytes at the destination, replacing a file there; the folder must exist.
void writeFile(const std::filesystem::path& destination, std::string_view bytes,
               Durability durability = Durability::synced);
// The same for bytes the maker writes into the sink as it goes; the
// destination changes only once the maker has returned and all was written.
// Gives the file's size.
uint64_t writeFile(const std::filesystem::path& destination, const Maker& make,
                   Durability durability = Durability::synced);

// A new file at the target holding the bytes, never written through a link
// or over anything already there; removed again when it cannot be written whole.
void createFile(const std::filesystem::path& target, std::string_view bytes);
uint64_t createFile(const std::filesystem::path& target, const Maker& make);
// A copy of the regular file `source` made like createFile.
void copyFile(const std::filesystem::path& source, const std::filesystem::path& target);

constexpr uintmax_t largeFileBytes = uintmax_t{1} << 20;

// The two system calls every write above goes through, so that tests can make
// a write or the free-space query fail. A free-space query that fails skips
// the check; the writes still report a full disk.
struct SystemCalls {
    ssize_t (*write)(int fd, const void* bytes, size_t size);
    int (*statvfs)(const char* path, struct ::statvfs* info);
};
SystemCalls& systemCalls();

// Refuses (destinationRefused) a destination that is, or lies inside, one of
// the places: through links and ".." alike.
void refuseInside(const std::filesystem::path& destination, const std::vector<std::filesystem::path>& places);

// A new, empty folder beside the destination for an export to be written into.
std::filesystem::path temporaryFolder(const std::filesystem::path& destination);
// A folder holding exactly "index.html" and a "files" folder.
bool isEarlierExport(const std::filesystem::path& folder);
// Moves the finished temporary folder to the destination. Nothing there, an
// empty folder (a claim) or an earlier export is replaced (the earlier export
// is set aside and put back if the move fails); anything else is refused and
// left alone. The temporary is removed whatever happens.
void placeFolder(const std::filesystem::path& temporary, const std::filesystem::path& destination,
                 Durability durability = Durability::synced);

// Claims a free name with a new empty file, or a new empty folder; false when
// the name is taken. Throws Failure for any other problem.
bool claim(const std::filesystem::path& path, bool folder);
// Removes a claim that was never filled (an empty file or an empty folder);
// anything else at the path is left alone.
void releaseClaim(const std::filesystem::path& path) noexcept;

}  // namespace quirewell::ExportFiles
