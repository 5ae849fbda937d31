// Every long read the app may abandon, stopped after each number of polls:
// it ends with Stopped, the objects it used give the whole result afterwards,
// and an unstopped run reports a rising progress that ends at 1.

#include <gtest/gtest.h>

#include <functional>

#include "core/base/Control.h"
#include "core/library/Library.h"
#include "core/library/LibrarySearch.h"
#include "core/tests/support/TestSupport.h"
#include "fixtures/Fixture.h"

namespace quirewell {
namespace {

using test::TempDir;

// The fixture library is built once and shared through static pointers. That also serves the test:
// an operation that was stopped runs again on the very objects the stop interrupted.
class StopAndProgress : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new TempDir();
        sample_ = new Fixture::Result(Fixture::make(*dir_ / "lib", {Fixture::defaultEnd(), "UTC", 6000, true}));
        library_ = new Library(std::make_shared<MessagesDatabase>(sample_->messagesURL),
                               std::make_shared<ContactsBook>());
    }
    static void TearDownTestSuite() {
        // Deleted in reverse order of creation, so the library goes before the folder that holds
        // its store.
        delete library_;
        delete sample_;
        delete dir_;
    }
    // Needs at least one conversation, since it starts from the front one. On a tie the earlier
    // conversation wins.
    static const Conversation& largest() {
        const Conversation* best = &library_->conversations()->front();
        for (const Conversation& c : *library_->conversations())
            if (c.messageCount > best->messageCount) best = &c;
        return *best;
    }

    static TempDir* dir_;
    static Fixture::Result* sample_;
    static Library* library_;
};
TempDir* StopAndProgress::dir_ = nullptr;
Fixture::Result* StopAndProgress::sample_ = nullptr;
Library* StopAndProgress::library_ = nullptr;

// One operation: runs under the control and gives a digest of its whole result.
using Operation = std::function<std::string(const Control&)>;

TEST_F(StopAndProgress, EveryOperationStopsAtEveryPollAndOtherwiseEndsAtOne) {
    // A copy, so the operations do not depend on a reference into the library's own list.
    const Conversation conversation = largest();
    ASSERT_GT(conversation.messageCount, 5000);
    // One database object serves every run of the "texts" operation, so a stop that left it in a
    // bad state would show in the next run.
    MessagesDatabase texts(sample_->messagesURL);
    std::vector<int64_t> rowIDs;
    for (int64_t id = 1; id <= sample_->messageCount; ++id) rowIDs.push_back(id);

    const std::pair<const char*, Operation> operations[] = {
        {"thread",
         [&](const Control& control) {
             const MessageThread thread = library_->thread(conversation, DateRange{}, std::nullopt, control);
             return std::to_string(thread.messages.size()) + thread.messages.back().guid;
         }},
        {"search index",
         [&](const Control& control) {
             // The search is built anew in each run, so here the stop has to come out of the
             // constructor as an exception.
             const LibrarySearch search(sample_->messagesURL, *library_->conversations(), control);
             return std::to_string(search.index().size());
         }},
        {"texts",
         [&](const Control& control) {
             const auto read = texts.texts(rowIDs, control);
             size_t bytes = 0;
             for (const auto& [id, text] : read) bytes += text.size();
             return std::to_string(read.size()) + ":" + std::to_string(bytes);
         }},
    };

    for (const auto& [name, operation] : operations) {
        SCOPED_TRACE(name);
        int polls = 0;
        std::vector<double> progress;
        // The stop condition is never true; it only counts the polls, which gives the range of
        // stopping points used below.
        const std::string whole = operation({[&] { return ++polls < 0; }, [&](double f) { progress.push_back(f); }});
        ASSERT_GT(polls, 2) << "the operation polls its stop while it works";
        ASSERT_FALSE(progress.empty());
        // Equal neighbours pass: progress may stand still but not fall back.
        EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
        EXPECT_EQ(progress.front(), 0.0);
        EXPECT_EQ(progress.back(), 1.0);
        EXPECT_GT(progress.size(), 2u);

        // Covers the first polls, the middle and the very last: 40 polls would give stops at 1, 2,
        // 20 and 40. Stopping at `polls` relies on a repeated run polling as often as the counted
        // one.
        for (const int stopAt : {1, 2, polls / 2, polls}) {
            int seen = 0;
            double last = 0;
            // Once reached, the stop stays true, so a further poll during unwinding would get the
            // same answer.
            const Control stopping{[&] { return ++seen >= stopAt; }, [&](double f) { last = f; }};
            EXPECT_THROW(operation(stopping), Stopped) << "stopped at poll " << stopAt;
            // Holds even for a stop at the last poll, so 1 may be reported only after that poll
            // has passed. `last` starts at 0 in case the stop comes before any report.
            EXPECT_LT(last, 1.0);
            // An empty control neither stops nor reports, and the digest must equal that of the
            // undisturbed run.
            EXPECT_EQ(operation({}), whole) << "after a stop at poll " << stopAt;
        }
    }
}

}  // namespace
}  // namespace quirewell
