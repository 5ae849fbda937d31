/*
 * Makes, tracks and removes the temporary folders of tour runs. make() creates a folder and enters
 * it in a process-wide registry; jobs hold Busy tokens while they write, and end() marks the
 * folder as over and removes it on a detached thread. The registry counts tokens and such threads
 * so that endAllAndWait() can wait for them. A folder's mutex may be taken while the registry's is
 * held, but not the other way round, or two threads could block each other.
 */
#include "Quirewell/tour/TourFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdlib>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace quirewell {

namespace fs = std::filesystem;

namespace {

// Every folder of the process and the work still under way in any of them.
// Never destroyed: a removal thread may outlive the static destructors.
struct Registry {
    std::mutex mutex;
    std::condition_variable quiet;
    // Plain pointers, valid while the mutex is held: the destructor needs it to erase its entry
    // before the folder goes.
    std::set<TourFolder*> live;
    // Busy tokens alive plus removal threads started by end().
    int work = 0;
};

Registry& registry() {
    static Registry* shared = new Registry;
    return *shared;
}

void workBegins() {
    std::lock_guard lock(registry().mutex);
    ++registry().work;
}

void workEnds() {
    std::lock_guard lock(registry().mutex);
    --registry().work;
    registry().quiet.notify_all();
}

// Empties the open folder `fd` (closed here), never leaving it through a link.
void emptyFolder(int fd, int depth) {
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return;
    }
    // The names are collected first, so that entries are not removed while readdir() is still
    // walking the folder.
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    for (const std::string& name : names) {
        struct stat info {};
        if (::fstatat(fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISDIR(info.st_mode)) {
            // At depth 0 subfolders are left, which bounds both the recursion and the descriptors
            // held open, one per level.
            if (depth <= 0) continue;
            const int child = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (child < 0) continue;
            emptyFolder(child, depth - 1);
            ::unlinkat(fd, name.c_str(), AT_REMOVEDIR);
        } else {
            ::unlinkat(fd, name.c_str(), 0);
        }
    }
    ::closedir(dir);
}

}  // namespace

fs::path TourFolder::temporaryLocation() {
    std::error_code error;
    fs::path location = fs::temp_directory_path(error);
    if (error || location.empty()) location = "/tmp";
    return location;
}

std::shared_ptr<TourFolder> TourFolder::make(const std::optional<fs::path>& parent) {
    std::string pattern =
        (parent.value_or(temporaryLocation()) / (namePrefix + std::to_string(::getpid()) + "-XXXXXX")).string();
    // mkdtemp() writes the final name over the X characters, so pattern is the real path
    // afterwards.
    if (!::mkdtemp(pattern.data())) return nullptr;
    std::shared_ptr<TourFolder> folder(new TourFolder(pattern));
    std::lock_guard lock(registry().mutex);
    registry().live.insert(folder.get());
    return folder;
}

TourFolder::~TourFolder() {
    {
        std::lock_guard lock(registry().mutex);
        registry().live.erase(this);
    }
    removeTree(path_);
}

bool TourFolder::isOver() const {
    std::lock_guard lock(mutex_);
    return over_;
}

void TourFolder::end() {
    {
        std::lock_guard lock(mutex_);
        over_ = true;
    }
    // Counted before the thread starts, so a wait that begins right after end() already sees it.
    workBegins();
    std::thread([folder = shared_from_this()] {
        removeTree(folder->path_);
        workEnds();
    }).detach();
}

void TourFolder::endNow() {
    {
        std::lock_guard lock(mutex_);
        over_ = true;
    }
    removeTree(path_);
}

TourFolder::Busy::Busy(std::shared_ptr<TourFolder> folder) : folder_(std::move(folder)) {
    {
        std::lock_guard lock(folder_->mutex_);
        ++folder_->busy_;
    }
    workBegins();
}

TourFolder::Busy::~Busy() {
    bool remove = false;
    {
        std::lock_guard lock(folder_->mutex_);
        --folder_->busy_;
        // With two tokens on an ended folder, the first to go leaves busy_ at 1 and removes
        // nothing; the second reaches 0 and removes.
        remove = folder_->over_ && folder_->busy_ == 0;
    }
    // Removal comes before workEnds(), so a waiter that sees zero work finds it done.
    if (remove) removeTree(folder_->path_);
    workEnds();
}

void TourFolder::endAllAndWait(std::chrono::milliseconds limit) {
    std::vector<fs::path> paths;
    {
        std::unique_lock lock(registry().mutex);
        for (TourFolder* folder : registry().live) {
            std::lock_guard folderLock(folder->mutex_);
            folder->over_ = true;
            // Copied, because the wait releases the registry's mutex and a folder may be destroyed
            // meanwhile.
            paths.push_back(folder->path_);
        }
        registry().quiet.wait_for(lock, limit, [] { return registry().work == 0; });
    }
    for (const fs::path& path : paths) removeTree(path);
}

void TourFolder::removeTree(const fs::path& path) {
    const std::string name = path.filename().string();
    if (name.empty() || name == "." || name == "..") return;
    const int parent = ::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parent < 0) return;
    const int fd = ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        struct stat info {};
        // Owner and type are checked on the opened descriptor, so what is checked is what gets
        // emptied.
        if (::fstat(fd, &info) == 0 && info.st_uid == ::geteuid()) {
            constexpr int deepest = 32;
            emptyFolder(fd, deepest);
            ::unlinkat(parent, name.c_str(), AT_REMOVEDIR);
        } else {
            ::close(fd);
        }
    }
    ::close(parent);
}

}  // namespace quirewell
