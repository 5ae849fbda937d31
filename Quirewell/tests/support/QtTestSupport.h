#pragma once
// Helpers for the Qt tests: bounded waits on the event loop, gate jobs that
// hold a queue, and sample libraries written once per test program.

#include <QCoreApplication>
#include <QElapsedTimer>

#include <filesystem>
#include <functional>
#include <future>
#include <memory>

#include "Quirewell/model/SerialQueue.h"

namespace quirewell::test {

// Runs the event loop until the condition holds or the time is up; the result
// is the condition's last value.
bool waitUntil(const std::function<bool()>& condition, int milliseconds = 20000);
// Runs the event loop for a while, for things that must not happen.
void spin(int milliseconds);

// Holds a queue until opened: every job sent after it waits.
class Gate {
public:
    explicit Gate(SerialQueue& queue);
    ~Gate();
    void open();

private:
    std::shared_ptr<std::promise<void>> promise_;
    bool opened_ = false;
};

// The scripted sample library (small), written once per test program, or the
// one QUIREWELL_TEST_SAMPLE names.
const std::filesystem::path& sampleLibrary();

}  // namespace quirewell::test

namespace quirewell::test {

// A copy of the sample library that a test may change; removed with the object.
class SampleCopy {
public:
    SampleCopy();
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path messages() const { return path_ / "Messages" / "chat.db"; }
    // Runs SQL on the copy's messages store, read-write.
    void execute(const std::string& sql) const;

private:
    std::shared_ptr<void> folder_;
    std::filesystem::path path_;
};

}  // namespace quirewell::test
