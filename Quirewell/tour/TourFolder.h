#pragma once
// TourFolder: the private folder of one tour run, under the user's temporary
// location. Each run makes its own with mkdtemp (mode 0700), named
// "Quirewell Tour <pid>-XXXXXX", so no other account can look into it or put
// anything in its place, and no two runs ever share one: a job of an earlier
// run can only ever write into its own run's folder.
//
// Work that writes into the folder holds a Busy token while it runs. Ending
// the run removes the folder at once, on a thread of its own; a job still
// writing then fails (nothing makes the folder again) and, when its token
// goes, removes whatever it wrote after all.
// Removal never follows a link. Thread-safe.

#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>

namespace quirewell {

class TourFolder : public std::enable_shared_from_this<TourFolder> {
public:
    static constexpr const char* namePrefix = "Quirewell Tour ";

    // A new empty folder under `parent` (the user's temporary location when
    // none is given); none when it cannot be made.
    static std::shared_ptr<TourFolder> make(const std::optional<std::filesystem::path>& parent = std::nullopt);
    // The system's temporary folder ($TMPDIR, else /tmp).
    static std::filesystem::path temporaryLocation();

    const std::filesystem::path& path() const { return path_; }
    bool isOver() const;

    // The run is over: the folder goes, off the calling thread.
    void end();
    // The same, on the calling thread (when the process ends).
    void endNow();

    // Held by a job while it writes into the folder.
    class Busy {
    public:
        explicit Busy(std::shared_ptr<TourFolder> folder);
        ~Busy();
        Busy(const Busy&) = delete;
        Busy& operator=(const Busy&) = delete;

    private:
        std::shared_ptr<TourFolder> folder_;
    };

    // Ends every folder of the process, waits up to `limit` for the jobs that
    // still write into one and for the removals under way, then removes what
    // is left on the calling thread. For an exit that runs no destructors.
    static void endAllAndWait(std::chrono::milliseconds limit);

    // Removes the folder at `path` and everything in it, links as links; a
    // path that is not a folder of this account is left alone. Ignores errors.
    static void removeTree(const std::filesystem::path& path);

    ~TourFolder();

private:
    explicit TourFolder(std::filesystem::path path) : path_(std::move(path)) {}
    void removeIfIdle();

    std::filesystem::path path_;
    mutable std::mutex mutex_;
    bool over_ = false;
    int busy_ = 0;
};

}  // namespace quirewell
