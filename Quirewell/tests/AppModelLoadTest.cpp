// Loading: every state, the access watch and its recovery, the contacts
// fallback, reloads that fail, and which conversation opens first.

#include <QSignalSpy>

#include <gtest/gtest.h>

#include "core/text/ExportText.h"

#include <atomic>

#include "Quirewell/model/AppModel.h"
#include "Quirewell/tests/support/QtTestSupport.h"
#include "core/tests/support/TestSupport.h"

namespace quirewell {
namespace {

using Kind = AppModel::State::Kind;
using test::waitUntil;

// True for failures as well as for ready, so tests check afterwards which state the model settled
// in.
bool settled(const AppModel& model) { return model.state().kind != Kind::loading; }

// A thread can still be present while its replacement loads, so the loading flag has to be off as
// well.
bool threadShown(const AppModel& model) { return model.thread() != nullptr && !model.threadLoading(); }

// Stands for a store the process may not read, and for a contacts service.
struct FakeAccess : StoreAccess {
    // Atomic, like the counter below, because the test changes or reads it while the model's jobs
    // use it on their queue.
    std::atomic<bool> refused{false};
    std::atomic<int> readableChecks{0};
    std::optional<std::filesystem::path> redirect;  // opens this store whatever is asked
    // Without a value unless a test sets it, so by default this contacts service has nothing to
    // offer.
    std::optional<std::vector<SystemContacts::Contact>> contacts;

    // Counts before it decides, so a refused probe is counted too. While refused is set, the store
    // itself is not touched.
    bool isReadable(const std::filesystem::path& store) override {
        ++readableChecks;
        return !refused && StoreAccess::isReadable(redirect.value_or(store));
    }
    // Fails in the way a store without read permission does. It applies the same redirect as
    // isReadable, so both speak of one store.
    std::shared_ptr<MessagesDatabase> open(const std::filesystem::path& store) override {
        if (refused) throw MessagesDatabase::Failure::noAccess();
        return StoreAccess::open(redirect.value_or(store));
    }
    std::optional<std::vector<SystemContacts::Contact>> systemContacts() override { return contacts; }
};

TEST(AppModelLoad, SampleLibraryBecomesReadyNewestFirstWithTheNewestSelected) {
    auto model = AppModel::makeSample(test::sampleLibrary());
    // Attached while the model is still loading, so the change to ready is the one signal it
    // should see.
    QSignalSpy states(model.get(), &AppModel::stateChanged);
    EXPECT_EQ(model->state(), AppModel::State::loading());
    ASSERT_TRUE(waitUntil([&] { return settled(*model); }));
    EXPECT_EQ(model->state(), AppModel::State::ready());
    EXPECT_EQ(states.count(), 1);
    ASSERT_FALSE(model->conversations().empty());
    // Starts at 1 to compare neighbours. Conversations with equal dates may stand in either order.
    for (size_t i = 1; i < model->conversations().size(); ++i)
        EXPECT_GE(model->conversations()[i - 1].lastDate, model->conversations()[i].lastDate);
    EXPECT_EQ(model->selection(), std::set<std::string>{model->conversations().front().id});
    ASSERT_TRUE(waitUntil([&] { return threadShown(*model); }));
    EXPECT_EQ(model->thread()->conversation.id, model->conversations().front().id);
    EXPECT_EQ(model->threadVersion(), 1);
    EXPECT_FALSE(model->threadItems().empty());
    // The search index is built after the list is shown, so ready does not mean that searching is
    // possible yet.
    EXPECT_TRUE(waitUntil([&] { return !model->indexingMessages() && model->librarySearch(); }));
    EXPECT_TRUE(model->isSample());
    EXPECT_EQ(AppModel::current(), nullptr) << "a sample model never becomes current";
}

TEST(AppModelLoad, MissingAndUnrecognizedStores) {
    test::TempDir empty;
    // The folder exists but holds no database, which has to count as missing and not as a failure.
    std::filesystem::create_directories(empty / "Messages");
    auto missing = AppModel::makeSample(empty.path());
    ASSERT_TRUE(waitUntil([&] { return settled(*missing); }));
    EXPECT_EQ(missing->state(), AppModel::State::missing());

    test::SampleCopy damaged;
    // The file stays a valid database but lacks a table that the model needs. The detail has to
    // name that table, so the user can be told what is wrong.
    damaged.execute("DROP TABLE chat_handle_join");
    auto unrecognized = AppModel::makeSample(damaged.path());
    ASSERT_TRUE(waitUntil([&] { return settled(*unrecognized); }));
    EXPECT_EQ(unrecognized->state().kind, Kind::failed);
    EXPECT_NE(unrecognized->state().detail.find("chat_handle_join"), std::string::npos) << unrecognized->state().detail;
    EXPECT_TRUE(unrecognized->conversations().empty());
    // Watching helps when permission may still be granted; a store with the wrong shape would not
    // open any better later.
    EXPECT_FALSE(unrecognized->isWatchingForAccess());
}

TEST(AppModelLoad, StatesCompareByCaseAndDetail) {
    EXPECT_EQ(AppModel::State::failed("x"), AppModel::State::failed("x"));
    EXPECT_NE(AppModel::State::failed("x"), AppModel::State::failed("y"));
    EXPECT_NE(AppModel::State::noAccess(), AppModel::State::missing());
}

TEST(AppModelLoad, NoAccessIsWatchedUntilTheStoreOpensWithoutQueueingLoads) {
    auto access = std::make_shared<FakeAccess>();
    access->refused = true;
    auto model = AppModel::makeSample(test::sampleLibrary(), nullptr, {access});
    ASSERT_TRUE(waitUntil([&] { return settled(*model); }));
    EXPECT_EQ(model->state(), AppModel::State::noAccess());
    EXPECT_TRUE(model->isWatchingForAccess());
    EXPECT_TRUE(model->conversations().empty());

    // While the library queue is held, ticks queue one probe, not one per second.
    {
        test::Gate gate(model->queue());
        // Long enough for three ticks of one second. If each queued its own probe, three would run
        // once the gate opens.
        test::spin(3300);
    }
    ASSERT_TRUE(waitUntil([&] { return access->readableChecks >= 1; }));
    // Lets surplus probes run and be counted. About 3.5 seconds have passed by now, so the fourth
    // tick is not due yet.
    test::spin(200);
    // The first load found the refusal by opening the store, so this one check comes from the
    // watch alone.
    EXPECT_EQ(access->readableChecks, 1);

    // Nothing calls reload() here: the next tick has to notice the change and load by itself.
    access->refused = false;
    ASSERT_TRUE(waitUntil([&] { return model->state() == AppModel::State::ready(); }, 5000));
    EXPECT_FALSE(model->isWatchingForAccess());
    EXPECT_FALSE(model->conversations().empty());
    const int checks = access->readableChecks;
    // Longer than one tick, so a watch that was still running would add to the count.
    test::spin(1300);
    EXPECT_EQ(access->readableChecks, checks) << "no tick acts once ready";
}

TEST(AppModelLoad, AnEmptyStoreIsReadyWithNothingOpen) {
    test::SampleCopy copy;
    // The chats themselves stay in the store. Without messages they are not listed, yet the store
    // still counts as ready.
    copy.execute("DELETE FROM chat_message_join; DELETE FROM message;");
    auto model = AppModel::makeSample(copy.path());
    ASSERT_TRUE(waitUntil([&] { return settled(*model); }));
    EXPECT_EQ(model->state(), AppModel::State::ready());
    EXPECT_TRUE(model->conversations().empty());
    EXPECT_TRUE(model->selection().empty());
    // There is no event to wait for when nothing should happen, so a wrongly started load gets
    // some time to show itself.
    test::spin(100);
    EXPECT_EQ(model->thread(), nullptr);
}

TEST(AppModelLoad, AFailedReloadKeepsTheListAndSaysWhy) {
    test::SampleCopy copy;
    auto model = AppModel::makeSample(copy.path());
    // Waits for the index as well, so no job of the first load is still reading the copy when its
    // table is dropped.
    ASSERT_TRUE(waitUntil([&] { return threadShown(*model) && !model->indexingMessages(); }));
    const std::vector<Conversation> before = model->conversations();
    const int64_t version = model->threadVersion();
    copy.execute("DROP TABLE chat");
    QSignalSpy lists(model.get(), &AppModel::conversationsChanged);
    model->reload();
    // The state stays ready when a reload fails, so the failure text is the sign that it has
    // ended.
    ASSERT_TRUE(waitUntil([&] { return !model->reloadFailure().empty(); }));
    EXPECT_EQ(model->state(), AppModel::State::ready());
    EXPECT_EQ(model->conversations(), before);
    EXPECT_EQ(lists.count(), 0);
    // A thread reload started by mistake would raise the version within this time.
    test::spin(100);
    EXPECT_EQ(model->threadVersion(), version);
    EXPECT_NE(model->thread(), nullptr);
}

TEST(AppModelLoad, AReloadKeepsTheSelectionAndReloadsItsThread) {
    auto model = AppModel::makeSample(test::sampleLibrary());
    ASSERT_TRUE(waitUntil([&] { return threadShown(*model); }));
    // Takes the second conversation because the first is selected by default, and keeping that
    // would not show that the choice survived.
    const std::string second = model->conversations()[1].id;
    model->setSelection({second});
    ASSERT_TRUE(waitUntil([&] { return threadShown(*model) && model->thread()->conversation.id == second; }));
    const int64_t version = model->threadVersion();
    model->reload();
    // The version goes up by one for the reload, which tells the reloaded thread from the equal
    // one shown before.
    ASSERT_TRUE(waitUntil([&] { return model->threadVersion() == version + 1 && !model->threadLoading(); }));
    EXPECT_EQ(model->selection(), std::set<std::string>{second});
    EXPECT_EQ(model->thread()->conversation.id, second);
    EXPECT_TRUE(model->reloadFailure().empty());
}

TEST(AppModelLoad, MainModelAsksTheContactsServiceWhenNoCardsWereFound) {
    auto access = std::make_shared<FakeAccess>();
    // A main model would otherwise ask for the user's own store; this sends it to the sample.
    access->redirect = test::sampleLibrary() / "Messages" / "chat.db";
    SystemContacts::Contact dana;
    dana.givenName = "Dana";
    dana.familyName = "Pike";
    dana.phones = {"+1 415 555 0194"};
    access->contacts = std::vector{dana};
    // Held until the end, so the second model has to take over as current while the first is still
    // alive.
    auto first = AppModel::makeMain({access});
    EXPECT_EQ(AppModel::current(), first);
    auto model = AppModel::makeMain({access});
    EXPECT_EQ(AppModel::current(), model) << "a new main model replaces the old";
    EXPECT_FALSE(model->isSample());
    // Looks for a title joined from the given and family names, which shows that the contact's
    // phone number was matched to a conversation.
    auto titled = [&](const std::string& title) {
        for (const Conversation& c : model->conversations())
            if (c.title(ExportText::english()) == title) return true;
        return false;
    };
    // Waits for the title and not for the state, so it does not matter whether the name arrives
    // with the list or after it.
    ASSERT_TRUE(waitUntil([&] { return titled("Dana Pike"); }));
    EXPECT_TRUE(waitUntil([&] { return !model->indexingMessages(); }));
}

TEST(AppModelLoad, ReleasingAModelWithJobsInFlightWaitsForNothing) {
    auto model = AppModel::makeSample(test::sampleLibrary());
    // A QPointer turns null when its object is destroyed, so it can tell what became of the find
    // object without keeping it alive.
    QPointer<ThreadFind> find(&model->find());
    model.reset();  // its load is still queued or running
    // Lets the jobs finish and deliver to a model that is gone, which they have to survive.
    test::spin(300);
    // Null shows that the model was really destroyed and that no job still holds a reference to
    // it.
    EXPECT_TRUE(find.isNull());
}

}  // namespace
}  // namespace quirewell
