// Loading: every state, the access watch and its recovery, reloads, and the
// first conversation selected.

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <atomic>

#include "Quirewell/model/AppModel.h"
#include "Quirewell/tests/support/QtTestSupport.h"
#include "core/tests/support/TestSupport.h"

namespace quirewell {
namespace {

using test::waitUntil;

bool settled(const AppModel& model) { return model.state().kind != AppModel::State::Kind::loading; }

TEST(AppModelLoad, SampleLibraryBecomesReadyNewestFirstWithTheNewestSelected) {
    auto model = AppModel::makeSample(test::sampleLibrary());
    QSignalSpy states(model.get(), &AppModel::stateChanged);
    EXPECT_EQ(model->state(), AppModel::State::loading());
    ASSERT_TRUE(waitUntil([&] { return settled(*model); }));
    EXPECT_EQ(model->state(), AppModel::State::ready());
    EXPECT_EQ(states.count(), 1);
    ASSERT_FALSE(model->conversations().empty());
    for (size_t i = 1; i < model->conversations().size(); ++i)
        EXPECT_GE(model->conversations()[i - 1].lastDate, model->conversations()[i].lastDate);
    EXPECT_EQ(model->selection(), std::set<std::string>{model->conversations().front().id});
    ASSERT_TRUE(waitUntil([&] { return model->thread() != nullptr && !model->threadLoading(); }));
    EXPECT_EQ(model->thread()->conversation.id, model->conversations().front().id);
    EXPECT_EQ(model->threadVersion(), 1);
    EXPECT_FALSE(model->threadItems().empty());
    EXPECT_TRUE(waitUntil([&] { return !model->indexingMessages() && model->librarySearch(); }));
    EXPECT_EQ(AppModel::current(), nullptr) << "a sample model never becomes current";
}

}  // namespace
}  // namespace quirewell
