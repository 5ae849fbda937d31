/*
 * Gives tour tests control over the sample writer and bounded waits for what the tour produces.
 * HeldWriter hands the tour a generate function that reports its arrival and then blocks until
 * open(). The function and the HeldWriter share one state, so the writer can finish after the
 * HeldWriter is gone.
 */
#include "Quirewell/tests/support/TourTestSupport.h"

#include <mutex>
#include <stdexcept>

#include "Quirewell/model/AppModel.h"
#include "Quirewell/tests/support/QtTestSupport.h"
#include "fixtures/SampleConversation.h"

namespace quirewell::test {

struct HeldWriter::State {
    std::promise<void> go;
    std::shared_future<void> started = go.get_future().share();
    std::mutex mutex;
    bool waiting = false;
    bool opened = false;
};

HeldWriter::HeldWriter() : state_(std::make_shared<State>()) {}

// Without this, a generate call still blocked at the end of a test would never return.
HeldWriter::~HeldWriter() { open(); }

void HeldWriter::open() {
    std::lock_guard lock(state_->mutex);
    if (state_->opened) return;
    state_->opened = true;
    state_->go.set_value();
}

bool HeldWriter::waiting() const {
    std::lock_guard lock(state_->mutex);
    return state_->waiting;
}

Tour::Services HeldWriter::services(const std::filesystem::path& location) const {
    Tour::Services services;
    services.temporaryLocation = location;
    services.generate = [state = state_](const std::filesystem::path& folder, ExportLanguage language, Date end,
                                         const std::string& zone) {
        {
            // The lock ends before the wait; held longer, it would block open(), which needs it to
            // release the writer.
            std::lock_guard lock(state->mutex);
            state->waiting = true;
        }
        state->started.wait();
        SampleConversation::makeInEmpty(folder, language, end, zone);
    };
    return services;
}

Tour::Services tourServices(const std::filesystem::path& location, bool failing) {
    Tour::Services services;
    services.temporaryLocation = location;
    // Otherwise generate keeps the default that Tour::Services gives it.
    if (failing)
        services.generate = [](const std::filesystem::path&, ExportLanguage, Date, const std::string&) {
            throw std::runtime_error("no sample today");
        };
    return services;
}

std::vector<std::filesystem::path> entries(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> found;
    // With the error code, a folder that doesn't exist gives an empty list instead of an
    // exception.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) found.push_back(entry.path());
    return found;
}

bool sampleShown(const Tour& tour) {
    return waitUntil([&] {
        const AppModel* sample = tour.sample();
        return sample && sample->state().kind == AppModel::State::Kind::ready && sample->thread() &&
               !sample->threadLoading();
    });
}

bool pagesShown(const Tour& tour) {
    // A failure ends the wait too, so true doesn't by itself mean that there are pages.
    return waitUntil([&] { return !tour.pages().empty() || tour.shownFailed(); }, 60000);
}

bool gone(const std::filesystem::path& path) {
    return waitUntil([&] {
        std::error_code error;
        // The link itself is examined, so a dangling symbolic link still counts as present.
        return !std::filesystem::exists(std::filesystem::symlink_status(path, error));
    });
}

}  // namespace quirewell::test
