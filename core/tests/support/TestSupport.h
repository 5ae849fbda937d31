#pragma once
// Helpers shared by the test programs.

#include <filesystem>
#include <optional>
#include <string>

namespace quirewell::test {

// A fresh folder under the system's temporary folder, removed with the object.
class TempDir {
public:
    explicit TempDir(const std::string& prefix = "quirewell-test");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// ../shared/data beside the checkout, when it is there; tests skip without it.
std::optional<std::filesystem::path> sharedData(const std::string& sub = "");

std::string readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, const std::string& bytes);

// Runs a shell command; returns its exit status and fills `output` with stdout.
int runCommand(const std::string& command, std::string* output = nullptr);

// The developer tool beside the test programs (build/bin/quirewell-dev).
std::filesystem::path devTool();

// Shell-quotes one argument.
std::string shellQuote(const std::string& word);

}  // namespace quirewell::test

// Skips the current test when the shared sample data is absent.
#define QUIREWELL_REQUIRE_SHARED_DATA(sub)                                     \
    auto sharedDataDir_ = ::quirewell::test::sharedData(sub);                  \
    if (!sharedDataDir_) GTEST_SKIP() << "shared sample data not present: " << (sub)
