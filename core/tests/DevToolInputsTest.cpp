// The developer tool's own inputs: dates on its command line and the files
// its body and summary commands read.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "core/tests/support/TestSupport.h"

namespace quirewell {
namespace {

using test::shellQuote;

// The tool's path is quoted here, but the arguments go to the shell as they are, so callers quote
// their own values. Error output is merged into the captured text because the tests look for
// messages there.
int runTool(const std::string& arguments, std::string* output = nullptr) {
    return test::runCommand(shellQuote(test::devTool().string()) + " " + arguments + " 2>&1", output);
}

TEST(DevToolInputs, ImpossibleDatesAreRefused) {
    struct Case {
        const char* date;
        bool refused;
    };
    // 2023 is no leap year, while 2000 is one because it divides by 400. Second 60, offset minute
    // 99 and offset hour 24 are each out of range; an offset of 23:59 is still accepted.
    const Case cases[] = {
        {"2024-02-30", true},          {"2023-02-29", true},          {"2024-04-31", true},
        {"2024-03-01T10:00:60Z", true}, {"2024-03-01T10:00:00-99:99", true}, {"2024-03-01T10:00:00+24:00", true},
        {"2024-02-29", false},         {"2000-02-29", false},         {"2024-03-01T23:59:59.5-23:59", false},
    };
    // The date is checked before the data folder is opened.
    for (const Case& c : cases) {
        // The data folder does not exist, so an accepted date leads to failure too. The message
        // tells the two apart, not the exit status.
        std::string out;
        runTool("thread /nonexistent chat:x --from " + shellQuote(c.date), &out);
        EXPECT_EQ(out.find("is not an ISO 8601 date") != std::string::npos, c.refused) << c.date << ": " << out;
    }
}

TEST(DevToolInputs, BodyAndSummaryReadOnlyRegularFiles) {
    test::TempDir dir;
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);  // an open would wait for a writer
    {
        std::FILE* big = std::fopen((dir / "big").c_str(), "wb");
        ASSERT_TRUE(big);
        // Seeking past the end and writing one byte makes a file of 64 MiB + 2 bytes, just over
        // the limit, without writing its contents out.
        std::fseek(big, (64 << 20) + 1, SEEK_SET);
        std::fputc(0, big);
        std::fclose(big);
    }
    for (const char* command : {"body", "summary"}) {
        std::string out;
        EXPECT_EQ(runTool(std::string(command) + " " + shellQuote((dir / "fifo").string()), &out), 1);
        EXPECT_NE(out.find("is not a regular file"), std::string::npos) << out;
        EXPECT_EQ(runTool(std::string(command) + " " + shellQuote(dir.path().string()), &out), 1);
        EXPECT_NE(out.find("is not a regular file"), std::string::npos) << out;
        EXPECT_EQ(runTool(std::string(command) + " " + shellQuote((dir / "big").string()), &out), 1);
        EXPECT_NE(out.find("larger than 64 MiB"), std::string::npos) << out;
    }
}

}  // namespace
}  // namespace quirewell
