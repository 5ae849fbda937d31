// The app's folders stand on floors: a file includes from its own folder and
// from the floors below it, never from another folder of its floor or above.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::map<std::string, int> floors = {
    // plain widgets and helpers; the crash reporter, without Qt
    {"shared", 0}, {"crash-reports", 0},
    // the headless model
    {"model", 1},
    // the parts of the window, and the crash reporter in the app
    {"sidebar", 2}, {"thread", 2}, {"crash", 2},
    // the panes and sheets made of them, the settings window
    {"detail", 3}, {"settings", 3}, {"sheets", 3},
    // the guided tour over all of them
    {"tour", 4},
    {"window", 5},
    // the self-checks over the window
    {"checks", 6},
    {"app", 7},
};

// The app folder a path under Quirewell/ belongs to.
std::string folderOf(const fs::path& relative) { return relative.begin()->string(); }

}  // namespace

TEST(AppFolders, IncludesOnlyFromLowerFloors) {
    const fs::path app = fs::path(QUIREWELL_SOURCE_DIR) / "Quirewell";
    const std::string directive = "#include \"";
    const std::string prefix = directive + "Quirewell/";
    std::vector<std::string> faults;
    for (const auto& entry : fs::recursive_directory_iterator(app)) {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) continue;
        const fs::path relative = entry.path().lexically_relative(app);
        const std::string folder = folderOf(relative);
        if (folder == "tests" || folder == "bench") continue;  // they stand above everything
        const auto own = floors.find(folder);
        if (own == floors.end()) {
            faults.push_back(folder + "/ has no floor");
            continue;
        }
        std::ifstream file(entry.path());
        for (std::string line; std::getline(file, line);) {
            if (!line.starts_with(prefix)) continue;
            const std::string included = folderOf(fs::path(line.substr(prefix.size())));
            const auto theirs = floors.find(included);
            if (included != folder && (theirs == floors.end() || theirs->second >= own->second))
                faults.push_back(relative.string() + " includes " + line.substr(directive.size()));
        }
    }
    EXPECT_EQ(faults, std::vector<std::string>{});
}
