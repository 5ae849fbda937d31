// Prints what the model publishes, in order, for one scripted run: load,
// select, search, open a hit, find and step. The run's checks keep the order
// honest; the printed trace is there to be read.

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>

#include "Quirewell/model/AppModel.h"
#include "Quirewell/tests/support/QtTestSupport.h"
#include "Quirewell/tests/support/ReadyModel.h"

namespace quirewell {
namespace {

using test::waitUntil;

// Records the model's signals as lines of text and checks their order over one run. The
// connections are made when a Trace is built, and each handler reads the model's current value as
// its signal fires and appends it to a shared list, where step marks separate the stages. The test
// lets the stages settle as it goes, prints the list and then compares line positions. The Trace
// has to exist before the first wait, or the load's own signals would be lost.
class Trace {
public:
    explicit Trace(AppModel& model) : model_(model) {
        // The callbacks go through model_ at the time of the signal, so a line shows what a
        // listener could read at that moment, not the value at connection.
        watch(&AppModel::stateChanged, [&] { return "state " + stateName(model_.state()); });
        watch(&AppModel::conversationsChanged, [&] { return "conversations " + std::to_string(model_.conversations().size()); });
        watch(&AppModel::selectionChanged, [&] { return "selection " + joined(model_.selection()); });
        watch(&AppModel::searchChanged, [&] { return "search \"" + model_.search() + "\""; });
        watch(&AppModel::messageHitsChanged, [&] { return "messageHits " + std::to_string(model_.messageHits().size()); });
        watch(&AppModel::indexingMessagesChanged, [&] { return std::string("indexingMessages ") + (model_.indexingMessages() ? "true" : "false"); });
        // The thread may be null, for instance when none is open, and is then written as "none";
        // otherwise the line holds the conversation's id and the message count.
        watch(&AppModel::threadChanged, [&] { return "thread " + (model_.thread() ? model_.thread()->conversation.id + " (" + std::to_string(model_.thread()->messages.size()) + " messages)" : std::string("none")); });
        watch(&AppModel::threadItemsChanged, [&] { return "threadItems " + std::to_string(model_.threadItems().size()); });
        watch(&AppModel::threadVersionChanged, [&] { return "threadVersion " + std::to_string(model_.threadVersion()); });
        watch(&AppModel::threadLoadingChanged, [&] { return std::string("threadLoading ") + (model_.threadLoading() ? "true" : "false"); });
        watch(&AppModel::rangeChanged, [&] { return "range " + RangeChoices::rawValue(model_.range()); });
        ThreadFind& find = model_.find();
        watchFind(&ThreadFind::isShownChanged, [&] { return std::string("find.isShown ") + (model_.find().isShown() ? "true" : "false"); });
        watchFind(&ThreadFind::textChanged, [&] { return "find.text \"" + model_.find().text() + "\""; });
        watchFind(&ThreadFind::matchesChanged, [&] { return "find.matches " + std::to_string(model_.find().matches().size()); });
        watchFind(&ThreadFind::currentChanged, [&] { return "find.current " + (model_.find().current() ? std::to_string(*model_.find().current()) : std::string("none")); });
        // A request without a current match is written with id 0, as in "find.scrollRequest 2 to
        // m0".
        watchFind(&ThreadFind::scrollRequestChanged, [&] { return "find.scrollRequest " + std::to_string(model_.find().scrollRequest()) + " to m" + std::to_string(model_.find().currentID().value_or(0)); });
        (void)find;
    }

    // The leading dashes keep step marks out of indexOf's way: "-- search" does not match the
    // prefix "search ".
    void step(const std::string& what) { lines_.push_back("-- " + what); }
    const std::vector<std::string>& lines() const { return lines_; }
    size_t indexOf(const std::string& prefix, size_t from = 0) const {
        // rfind with position 0 can match only at the start of the line, so text further in does
        // not count.
        for (size_t i = from; i < lines_.size(); ++i)
            if (lines_[i].rfind(prefix, 0) == 0) return i;
        return std::string::npos;
    }

private:
    template <class Signal>
    void watch(Signal signal, std::function<std::string()> text) {
        // With the model as context, a signal emitted on the model's own thread runs the handler
        // inside the emit, so the lines keep the order of emission. The connection also ends with
        // the model.
        QObject::connect(&model_, signal, &model_, [this, text] { lines_.push_back(text()); });
    }
    template <class Signal>
    void watchFind(Signal signal, std::function<std::string()> text) {
        // The sender is the find object but the context and the list are shared with watch, so
        // find lines fall between model lines where they were emitted.
        QObject::connect(&model_.find(), signal, &model_, [this, text] { lines_.push_back(text()); });
    }
    static std::string stateName(const AppModel::State& state) {
        switch (state.kind) {
            case AppModel::State::Kind::failed: return "failed: " + state.detail;
            case AppModel::State::Kind::loading: return "loading";
            case AppModel::State::Kind::noAccess: return "noAccess";
            case AppModel::State::Kind::missing: return "missing";
            case AppModel::State::Kind::ready: return "ready";
        }
        return "?";
    }
    static std::string joined(const std::set<std::string>& ids) {
        std::string text = "{";
        // The size is 1 while only the brace is there, so the comma starts with the second id: two
        // ids a and b give "{a, b}", an empty set "{}".
        for (const std::string& id : ids) text += (text.size() > 1 ? ", " : "") + id;
        return text + "}";
    }

    AppModel& model_;
    std::vector<std::string> lines_;
};

TEST(AppModelTrace, OneScriptedRun) {
    auto model = AppModel::makeSample(test::sampleLibrary());
    Trace trace(*model);
    trace.step("load");
    // Waiting for the index too keeps its signals under the load step and lets the later search
    // run on a finished index.
    ASSERT_TRUE(waitUntil([&] { return test::threadShown(*model) && !model->indexingMessages(); }));
    trace.step("select Weekend Hiking");
    model->setSelection({test::conversationTitled(*model, "Weekend Hiking").id});
    ASSERT_TRUE(waitUntil([&] { return test::threadShown(*model); }));
    trace.step("search \"tonight\"");
    model->setSearch("tonight");
    ASSERT_TRUE(test::searchSettled(*model));
    trace.step("open the second hit");
    // at() throws when there are fewer than two hits, which fails the test instead of reading past
    // the end.
    model->openHit(model->messageHits().at(1));
    ASSERT_TRUE(waitUntil([&] { return test::threadShown(*model) && model->find().hasFinder(); }));
    trace.step("find \"next\"");
    model->find().setText("next");
    ASSERT_TRUE(waitUntil([&] { return model->find().hasFinder(); }));
    trace.step("step +1");
    model->find().step(+1);

    // Printed before the order checks, so the trace can be read even when one of them fails.
    std::ostringstream out;
    for (const std::string& line : trace.lines()) out << line << "\n";
    std::cout << out.str();

    // Loading publishes the list, then ready, then the first selection's load.
    const size_t list = trace.indexOf("conversations ");
    const size_t ready = trace.indexOf("state ");
    // A missing line gives npos, the largest size_t, which would compare as later than any real
    // position, so the list's line must be found first.
    ASSERT_NE(list, std::string::npos);
    EXPECT_LT(list, ready);
    EXPECT_LT(ready, trace.indexOf("selection "));
    // A thread is published with its rows first, its version, then the thread and the end of loading.
    const size_t items = trace.indexOf("threadItems ");
    EXPECT_LT(items, trace.indexOf("threadVersion 1"));
    // The search starts at the first rows line, and the "person:" in the prefix passes over
    // "thread none". The space after "thread" keeps threadItems and threadVersion from matching.
    EXPECT_LT(trace.indexOf("threadVersion 1"), trace.indexOf("thread person:", items));
    EXPECT_NE(trace.indexOf("find.scrollRequest"), std::string::npos);
}

}  // namespace
}  // namespace quirewell
