// Selection, date range and the open thread: one load per change, stale loads
// dropped and stopped (the index build's too), the old thread kept while the
// same conversation reloads.

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "Quirewell/model/AppDefaults.h"
#include "Quirewell/model/AppModel.h"
#include "Quirewell/model/SettingsReaders.h"
#include "Quirewell/tests/support/QtTestSupport.h"
#include "Quirewell/tests/support/ReadyModel.h"

namespace quirewell {
namespace {

using test::conversationTitled;
using test::threadShown;
using test::waitUntil;

// Exercises how the model turns a change of selection, date range or time zone into thread loads.
// The fixture tests start from a ready model over a sample library, change an input, and then
// compare the token, loading flag, thread and version that the model exposes. Where the state
// between request and result matters, a gate holds the model's queue so that requests pile up
// before anything can be published. One test outside the fixture swaps in store reads that hold
// until they are stopped, to count the cancellations.
class AppModelThread : public ::testing::Test {
protected:
    void SetUp() override { model = test::readyModel(test::sampleLibrary()); }
    std::shared_ptr<AppModel> model;
    // Searches whatever `model` points at now, so a test that replaces the fixture's model gets
    // ids from the replacement.
    std::string id(const std::string& title) { return conversationTitled(*model, title).id; }
};

TEST_F(AppModelThread, TheSameSelectionStartsNoLoad) {
    QSignalSpy selections(model.get(), &AppModel::selectionChanged);
    const uint64_t token = model->threadToken();
    model->setSelection(model->selection());
    // A started load moves the token, so an equal token right after the call shows that none was
    // requested; the loading flag alone would not tell a load that had already ended.
    EXPECT_EQ(model->threadToken(), token);
    EXPECT_EQ(selections.count(), 0);
}

TEST_F(AppModelThread, SeveralSelectedShowNothingAndStopALoadInFlight) {
    {
        // While the gate is in scope the queued load cannot run, so the checks inside see it still
        // in flight.
        test::Gate gate(model->queue());
        model->setSelection({id("Mom")});
        EXPECT_TRUE(model->threadLoading());
        EXPECT_EQ(model->thread(), nullptr) << "another conversation: the old thread goes at once";
        model->setSelection({id("Mom"), id("Orla Venn")});
        EXPECT_FALSE(model->threadLoading());
    }
    // The expected result is that nothing is published, so there is no event to wait for; a
    // wrongly published thread gets 200 ms after the gate opens to show itself.
    test::spin(200);
    EXPECT_EQ(model->thread(), nullptr) << "the load for Mom was overtaken";
    EXPECT_EQ(model->selectedConversations().size(), 2u);
    // The selection is a set of ids and carries no order of its own; naming Mom first in the call
    // does not put her first here.
    EXPECT_EQ(model->selectedConversations().front().id, id("Orla Venn")) << "in the list's order";
}

TEST_F(AppModelThread, OnlyTheNewestLoadPublishes) {
    QSignalSpy versions(model.get(), &AppModel::threadVersionChanged);
    const int64_t version = model->threadVersion();
    {
        // Both selections are made behind the gate, so the first load cannot finish before the
        // second overtakes it.
        test::Gate gate(model->queue());
        model->setSelection({id("Mom")});
        model->setSelection({id("Weekend Hiking")});
    }
    ASSERT_TRUE(waitUntil([&] { return threadShown(*model); }));
    // Leaves time for a second, late publication, which the exact count of one would then catch.
    test::spin(100);
    EXPECT_EQ(versions.count(), 1);
    EXPECT_EQ(model->threadVersion(), version + 1);
    EXPECT_EQ(model->thread()->conversation.id, id("Weekend Hiking"));
    // The group's rows: a time row, two events, then messages with their senders.
    const std::vector<ThreadItem>& rows = model->threadItems();
    // Rows 0 to 2 are read by index, and a fourth makes the last row distinct from them.
    ASSERT_GE(rows.size(), 4u);
    const std::vector<Message>& messages = model->thread()->messages;
    // A row id is a letter for its kind plus a message id, so one message can own several rows
    // without a clash: a first message with id 7 gives "t7" for the time row and "e7" for its
    // event.
    EXPECT_EQ(rows[0].id(), "t" + std::to_string(messages[0].id));
    EXPECT_EQ(rows[1].id(), "e" + std::to_string(messages[0].id));
    EXPECT_EQ(rows[2].id(), "e" + std::to_string(messages[1].id));
    EXPECT_EQ(rows.back().id(), "m" + std::to_string(messages.back().id));
}

TEST_F(AppModelThread, RangeChangesReloadTheOpenThreadKeepingTheOldOneOnScreen) {
    const auto before = model->thread();
    const uint64_t token = model->threadToken();
    model->setRange(RangeChoice::custom);
    EXPECT_EQ(model->threadToken(), token) << "custom waits for the popover's confirmation";
    {
        test::Gate gate(model->queue());
        model->setRange(RangeChoice::last30);
        // One more than before, not two: choosing custom took no token, and the preset takes
        // exactly one.
        EXPECT_EQ(model->threadToken(), token + 1);
        EXPECT_TRUE(model->threadLoading());
        EXPECT_EQ(model->thread(), before) << "the same conversation stays while it reloads";
    }
    // Waits for the flag rather than for a thread, because the old thread is still in place and
    // would satisfy that wait at once.
    ASSERT_TRUE(waitUntil([&] { return !model->threadLoading(); }));
    EXPECT_TRUE(model->thread()->messages.empty()) << "the sample is older than 30 days";
    EXPECT_TRUE(model->threadItems().empty());
    EXPECT_TRUE(model->thread()->range.start);
}

TEST_F(AppModelThread, AThreadThatCannotBeBuiltShowsNone) {
    // The table is dropped for good, so the test works on a copy and leaves the shared sample
    // intact.
    test::SampleCopy copy;
    model = test::readyModel(copy.path());
    // Dropped only once the model is ready: the conversation list has been read by then, and just
    // the later thread read fails.
    copy.execute("DROP TABLE chat_message_join");
    const int64_t version = model->threadVersion();
    model->setSelection({id("Mom")});
    // A failed load also publishes, raising the version by one with a null thread, so the version
    // marks its end.
    ASSERT_TRUE(waitUntil([&] { return model->threadVersion() == version + 1; }));
    EXPECT_EQ(model->thread(), nullptr);
    EXPECT_TRUE(model->threadItems().empty());
    EXPECT_FALSE(model->threadLoading());
}

// Reads that hold on until their stop, counting the stops they see; a read
// after the held ones runs as usual.
class HoldingAccess : public StoreAccess {
public:
    // These are atomic because the test polls them while the reads run on other threads.
    std::atomic<int> heldThreads{1};
    std::atomic<int> heldIndexes{1};
    std::atomic<int> threadStops{0};
    std::atomic<int> indexStops{0};

    MessageThread thread(Library& library, const Conversation& conversation, const DateRange& range,
                         const Control& control) override {
        // The decrement yields the old value: the first call sees 1 and holds, the second sees 0
        // and goes straight to the real read.
        if (heldThreads-- > 0) holdUntilStopped(control, threadStops);
        return StoreAccess::thread(library, conversation, range, control);
    }
    std::shared_ptr<LibrarySearch> index(const std::filesystem::path& store,
                                         const std::vector<Conversation>& conversations,
                                         const Control& control) override {
        if (heldIndexes-- > 0) holdUntilStopped(control, indexStops);
        return StoreAccess::index(store, conversations, control);
    }

private:
    static void holdUntilStopped(const Control& control, std::atomic<int>& stops) {
        // The deadline keeps a stop that never comes from hanging the run. The read then goes on
        // uncounted, and the test's wait for the stop count fails instead.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!control.stopRequested() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (!control.stopRequested()) return;
        ++stops;
        throw Stopped();
    }
};

TEST(AppModelOvertaken, AnOvertakenThreadLoadAndIndexBuildAreStopped) {
    auto access = std::make_shared<HoldingAccess>();
    auto model = AppModel::makeSample(test::sampleLibrary(), nullptr, {.store = access});
    // The first load's thread and index are held until something overtakes them.
    ASSERT_TRUE(waitUntil([&] { return model->state().kind == AppModel::State::Kind::ready; }));
    // Ready is reached with the thread read still held, so the state does not wait for the first
    // thread.
    ASSERT_TRUE(model->threadLoading());
    const std::string first = *model->selection().begin();
    std::string other;
    for (const Conversation& conversation : model->conversations())
        if (conversation.id != first) other = conversation.id;
    // Overtakes the held read; the new one finds heldThreads used up and loads normally.
    model->setSelection({other});
    EXPECT_TRUE(waitUntil([&] { return access->threadStops == 1; }));
    ASSERT_TRUE(waitUntil([&] { return threadShown(*model) && model->thread()->conversation.id == other; }));
    model->reload();
    EXPECT_TRUE(waitUntil([&] { return access->indexStops == 1; }));
    // The flag can fall only after the replacement build gets through, which it does because
    // heldIndexes was spent on the first.
    EXPECT_TRUE(waitUntil([&] { return !model->indexingMessages(); }));
}

TEST_F(AppModelThread, AChosenZoneIsReadOffTheMainThreadAndThenReloadsTheThread) {
    ASSERT_TRUE(waitUntil([&] { return threadShown(*model); }));
    const std::string before = model->timeZone().identifier();
    const uint64_t token = model->threadToken();
    // Picks a zone that differs from the current one on every machine, or the identifier would
    // have no change to show.
    const char* chosen = before == "Pacific/Chatham" ? "Asia/Kathmandu" : "Pacific/Chatham";
    AppDefaults::store().setValue(SettingsReaders::Keys::timeZone, chosen);
    EXPECT_EQ(model->timeZone().identifier(), before) << "the new zone is not read on the main thread";
    EXPECT_EQ(model->threadToken(), token);
    EXPECT_TRUE(waitUntil([&] { return model->timeZone().identifier() == chosen; }));
    EXPECT_GT(model->threadToken(), token) << "the open thread is rebuilt in the new zone";
    // Clears the setting for later tests and also checks that the model falls back to the zone it
    // had before.
    AppDefaults::store().remove(SettingsReaders::Keys::timeZone);
    EXPECT_TRUE(waitUntil([&] { return model->timeZone().identifier() == before; }));
}

TEST_F(AppModelThread, OldestMessageAndCustomStartDefaults) {
    std::optional<Date> oldest;
    for (const Conversation& c : model->conversations())
        if (c.firstDate && (!oldest || *c.firstDate < *oldest)) oldest = c.firstDate;
    EXPECT_EQ(model->oldestMessage(), oldest);
    EXPECT_LT(model->customStart(), model->customEnd());
    // The bounds fit a default span of one month: months run 28 to 31 days, and a clock change can
    // shift the difference by an hour, so a day is left on either side.
    EXPECT_GT(model->customEnd().seconds - model->customStart().seconds, 27 * 86400.0);
    EXPECT_LT(model->customEnd().seconds - model->customStart().seconds, 32 * 86400.0);
}

}  // namespace
}  // namespace quirewell
