// Find in thread: the nearest match, stepping with wrap-around, the current
// match kept across edits, stale index builds dropped, and the beep.

#include <QSignalSpy>

#include <gtest/gtest.h>

#include "Quirewell/model/ThreadFind.h"
#include "Quirewell/model/WindowServices.h"
#include "Quirewell/tests/support/QtTestSupport.h"
#include "Quirewell/tests/support/ThreadMaker.h"

namespace quirewell {
namespace {

using test::Line;
using test::waitUntil;

struct CountingWindow : WindowServices {
    int beeps = 0;
    bool hasField = false;
    int focused = 0;
    void beep() override { ++beeps; }
    // The answer tells the caller whether there was a field to focus; on false ThreadFind beeps
    // instead.
    bool focusSidebarSearch() override {
        if (hasField) ++focused;
        return hasField;
    }
};

class ThreadFindTest : public ::testing::Test {
protected:
    // gtest builds a new fixture for each test, so the counts start at 0; taking the window out in
    // TearDown keeps it from serving the next one.
    void SetUp() override { WindowServices::install(window); }
    void TearDown() override { WindowServices::install(nullptr); }

    // Messages 0..9 at one-minute steps; "apple" in 1, 4, 6 and 8, "pear" in 8.
    static std::shared_ptr<const MessageThread> fruit() {
        std::vector<Line> lines;
        const char* texts[] = {"x", "apple", "x", "x", "Äpple pie", "x", "apples", "x", "apple pear", "x"};
        // Ids are 100 plus the position, so message 8 has id 108. Message 4, "Äpple pie", counts
        // as a match for "apple", so case and accents are ignored.
        for (int i = 0; i < 10; ++i) lines.push_back({100 + i, 60.0 * i, "me", texts[i]});
        return test::sharedThread(lines);
    }

    void searched(ThreadFind& find, const std::string& text) {
        find.setText(text);
        // An empty query gets no finder, so the wait has to end on that as well.
        ASSERT_TRUE(waitUntil([&] { return find.hasFinder() || find.query().isEmpty(); }));
    }

    std::shared_ptr<CountingWindow> window = std::make_shared<CountingWindow>();
};

TEST_F(ThreadFindTest, NearestTiesGoToTheLaterMatch) {
    struct Case {
        std::vector<size_t> matches;
        size_t position;
        std::optional<size_t> expected;
    };
    const Case cases[] = {
        {{}, 3, std::nullopt}, {{7, 13}, 10, 1}, {{8, 13}, 10, 0}, {{7, 13}, 13, 1},
        {{7, 13}, 2, 0},       {{7, 13}, 20, 1}, {{5}, 5, 0},
    };
    // The answer is an index into matches, not a position. In {7, 13} from 10 both are 3 away and
    // the later wins, index 1; in {8, 13} the distances are 2 and 3, so index 0.
    for (const Case& c : cases) EXPECT_EQ(ThreadFind::nearest(c.matches, c.position), c.expected) << c.position;
}

TEST_F(ThreadFindTest, StatusMatchesAndStepsWrap) {
    ThreadFind find;
    find.attach(fruit());
    QSignalSpy focus(&find, &ThreadFind::focusRequestChanged);
    find.show();
    EXPECT_EQ(focus.count(), 1);
    EXPECT_FALSE(find.status()) << "an empty field shows no status";
    find.setText("APPLE");
    EXPECT_FALSE(find.status()) << "no status while the index builds";
    ASSERT_TRUE(waitUntil([&] { return find.hasFinder(); }));
    EXPECT_EQ(find.matches(), (std::vector<size_t>{1, 4, 6, 8}));
    // The newest match is current: "4 of 4".
    EXPECT_EQ(find.current(), 3u);
    EXPECT_EQ(find.status(), "4 of 4");
    EXPECT_EQ(find.currentID(), 108);
    // Made after the first search, so the two counts are the steps alone: 3 wraps to 0, and 0 back
    // to 3.
    QSignalSpy scrolls(&find, &ThreadFind::scrollRequestChanged);
    find.step(+1);
    EXPECT_EQ(find.current(), 0u);
    find.step(-1);
    EXPECT_EQ(find.current(), 3u);
    EXPECT_EQ(scrolls.count(), 2);
    ASSERT_TRUE(find.highlight(108));
    EXPECT_TRUE(find.highlight(108)->isCurrent);
    EXPECT_FALSE(find.highlight(101)->isCurrent);
    EXPECT_FALSE(find.highlight(100));
    find.setText("nowhere");
    // The index exists by now, so a new text is answered at once, without another wait.
    EXPECT_EQ(find.status(), "Not found");
    find.step(+1);
    EXPECT_EQ(window->beeps, 1) << "nothing to step";
}

TEST_F(ThreadFindTest, HidingForgetsAndATargetPicksItsMessage) {
    ThreadFind find;
    find.attach(fruit());
    find.show();
    searched(find, "apple");
    find.setText("apple pear");  // one match: 8
    find.setText("nowhere");
    EXPECT_FALSE(find.current());
    find.setText("apple");  // back near 8, the one current before
    EXPECT_EQ(find.current(), 3u);
    find.hide();
    EXPECT_FALSE(find.currentID()) << "hiding forgets the current match";
    EXPECT_TRUE(find.matches().empty());
    find.step(+1);
    EXPECT_EQ(window->beeps, 1) << "hidden";
    find.setShown(true);
    // The target is a message id and refresh() applies it: 104 is at position 4, the second of the
    // matches 1, 4, 6 and 8, so the current index is 1.
    find.setTarget(104);
    find.refresh();
    EXPECT_EQ(find.current(), 1u) << "a target picks its message";
    EXPECT_FALSE(find.target()) << "and is used up";
}

TEST_F(ThreadFindTest, CurrentMatchSurvivesErasingTheText) {
    ThreadFind find;
    find.attach(fruit());
    find.show();
    searched(find, "apple");
    // From the newest match, index 3, the first step wraps to 0 (101) and the second reaches 1
    // (104).
    find.step(+1);
    find.step(+1);  // 4
    ASSERT_EQ(find.currentID(), 104);
    find.setText("");
    EXPECT_TRUE(find.matches().empty());
    EXPECT_EQ(find.currentID(), 104) << "kept while the bar stays shown";
    find.setText("apple");
    EXPECT_EQ(find.currentID(), 104);
}

TEST_F(ThreadFindTest, ATargetOutsideTheThreadWaitsForTheNextThread) {
    ThreadFind find;
    find.attach(fruit());
    find.show();
    searched(find, "apple");
    find.setTarget(999);
    find.refresh();
    EXPECT_EQ(find.target(), 999) << "not in this thread: kept";
    find.attach(test::sharedThread({{998, 0, "me", "apple"}, {999, 60, "me", "apple"}, {1000, 120, "me", "apple"}}));
    ASSERT_TRUE(waitUntil([&] { return find.hasFinder(); }));
    // Without the target the newest match, 1000, would be current.
    EXPECT_EQ(find.currentID(), 999);
}

TEST_F(ThreadFindTest, AStaleIndexBuildIsDropped) {
    ThreadFind find;
    find.attach(fruit());
    find.show();
    // Holds the queue, so the first build cannot finish before the second thread is attached.
    test::Gate gate(find.queue());
    find.setText("apple");  // build for the first thread, held
    EXPECT_TRUE(find.isBuilding());
    find.attach(test::sharedThread({{1, 0, "me", "apple"}}));  // a new generation builds its own
    gate.open();
    ASSERT_TRUE(waitUntil([&] { return find.hasFinder(); }));
    // Gives a late result from the first build time to arrive; if it were taken, the matches would
    // be 1, 4, 6 and 8 instead of 0.
    test::spin(50);
    EXPECT_EQ(find.matches(), (std::vector<size_t>{0}));
    EXPECT_EQ(find.currentID(), 1);
}

TEST_F(ThreadFindTest, SidebarSearchFocusOrBeep) {
    ThreadFind::focusSidebarSearch();
    EXPECT_EQ(window->beeps, 1);
    window->hasField = true;
    ThreadFind::focusSidebarSearch();
    EXPECT_EQ(window->focused, 1);
    EXPECT_EQ(window->beeps, 1);
}

}  // namespace
}  // namespace quirewell
