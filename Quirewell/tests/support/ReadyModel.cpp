/*
 * Loads a sample model and waits until its thread, search and index are ready, then helps tests
 * settle a search or find a conversation by its English title.
 */
#include "Quirewell/tests/support/ReadyModel.h"

#include <gtest/gtest.h>

#include "core/text/ExportText.h"

#include "Quirewell/tests/support/QtTestSupport.h"

namespace quirewell::test {

bool threadShown(const AppModel& model) { return model.thread() != nullptr && !model.threadLoading(); }

std::shared_ptr<AppModel> readyModel(const std::filesystem::path& folder) {
    auto model = AppModel::makeSample(folder);
    EXPECT_TRUE(waitUntil([&] { return threadShown(*model) && model->librarySearch() && !model->indexingMessages(); }));
    return model;
}

bool searchSettled(AppModel& model) {
    // A marker job behind the search: once it has run and its result arrived, the hits are in.
    bool done = false;
    // On the heap, because the job may run after a timed-out wait has returned.
    auto flag = std::make_shared<std::atomic<bool>>(false);
    model.searchQueue().send([flag] { *flag = true; });
    done = waitUntil([&] { return flag->load(); });
    // Gives results already posted to the event loop time to arrive.
    spin(30);
    return done;
}

const Conversation& conversationTitled(const AppModel& model, const std::string& title) {
    for (const Conversation& c : model.conversations())
        if (c.title(ExportText::english()) == title) return c;
    ADD_FAILURE() << "no conversation " << title;
    // Static, so the returned reference stays valid after a failed lookup.
    static const Conversation none;
    return none;
}

}  // namespace quirewell::test
