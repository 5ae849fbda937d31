#pragma once
// Helpers for the tour's tests: a sample writer that waits for a go (or
// fails), tours whose run folders go to a folder of the test's own, and waits
// for a tour's sample and pages.

#include <filesystem>
#include <future>
#include <memory>

#include "Quirewell/tour/Tour.h"
#include "core/tests/support/TestSupport.h"

namespace quirewell::test {

// The real sample writer, held back until open() (or the object goes).
class HeldWriter {
public:
    HeldWriter();
    ~HeldWriter();
    void open();
    // Whether the writer has been called and is waiting.
    bool waiting() const;
    Tour::Services services(const std::filesystem::path& location) const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

// Services whose runs live under `location`; the real writer, or one that throws.
Tour::Services tourServices(const std::filesystem::path& location, bool failing = false);

// The entries of a folder (run folders left behind show here).
std::vector<std::filesystem::path> entries(const std::filesystem::path& folder);

// Waits until the sample model is ready with its thread open.
bool sampleShown(const Tour& tour);
// Waits until the shown layout's pages are there.
bool pagesShown(const Tour& tour);
// Waits until the path is gone.
bool gone(const std::filesystem::path& path);

}  // namespace quirewell::test
