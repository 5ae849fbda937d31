// Transcript rows: time rows after an hour's silence, sender names in groups.

#include <gtest/gtest.h>

#include "Quirewell/model/ThreadItem.h"
#include "Quirewell/tests/support/ThreadMaker.h"

namespace quirewell {
namespace {

using test::Line;

std::vector<std::string> ids(const std::vector<ThreadItem>& rows) {
    std::vector<std::string> result;
    for (const ThreadItem& row : rows) result.push_back(row.id());
    return result;
}

std::vector<bool> shown(const std::vector<ThreadItem>& rows) {
    std::vector<bool> result;
    for (const ThreadItem& row : rows)
        if (row.kind == ThreadItem::Kind::message) result.push_back(row.showSender);
    return result;
}

TEST(ThreadItem, TimeRowsOnlyAfterMoreThanAnHour) {
    const MessageThread thread = test::makeThread({{1, 0, "me", "a"},
                                                   {2, 3600, "me", "b"},        // exactly an hour: no row
                                                   {3, 7200.001, "me", "c"},    // just over: a row
                                                   {42, 7300, "", "", true}});  // an event row
    EXPECT_EQ(ids(ThreadItem::list(thread)), (std::vector<std::string>{"t1", "m1", "m2", "t3", "m3", "e42"}));
    EXPECT_TRUE(ThreadItem::list(test::makeThread({})).empty());
    EXPECT_EQ(ids(ThreadItem::list(test::makeThread({{7, 5, "+1555", "x"}}))), (std::vector<std::string>{"t7", "m7"}));
    EXPECT_EQ(ThreadItem::messageRowID(42), "m42");
}

TEST(ThreadItem, GroupsShowTheSenderOncePerRun) {
    // A, A, me, A: the first and the fourth.
    EXPECT_EQ(shown(ThreadItem::list(test::makeThread(
                  {{1, 0, "A", "1"}, {2, 60, "A", "2"}, {3, 120, "me", "3"}, {4, 180, "A", "4"}}, true))),
              (std::vector<bool>{true, false, false, true}));
    // A, an event, A: both.
    EXPECT_EQ(shown(ThreadItem::list(
                  test::makeThread({{1, 0, "A", "1"}, {2, 60, "", "", true}, {3, 120, "A", "3"}}, true))),
              (std::vector<bool>{true, true}));
    // A, then A after a time row: both; no sender after a time row shows nothing.
    EXPECT_EQ(shown(ThreadItem::list(
                  test::makeThread({{1, 0, "A", "1"}, {2, 4000, "A", "2"}, {3, 9000, "", "3"}}, true))),
              (std::vector<bool>{true, true, false}));
    // One-to-one threads never show senders.
    EXPECT_EQ(shown(ThreadItem::list(test::makeThread({{1, 0, "A", "1"}, {2, 60, "B", "2"}}))),
              (std::vector<bool>{false, false}));
}

}  // namespace
}  // namespace quirewell
