// bench-browser [DIR]: the conversation browser over a library: DIR (or
// QUIREWELL_BENCH_DATA; e.g. quirewell-dev sample library --small --benchmark
// 500000), and a generated library of 10,000 conversations. Prints the time to
// populate the sidebar after ready, the main thread's longest stall while a
// search is typed and its hits arrive, and the rows painted per scroll step.

#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "Quirewell/model/AppModel.h"
#include "Quirewell/sidebar/ConversationDelegate.h"
#include "Quirewell/sidebar/ConversationList.h"
#include "Quirewell/sidebar/SidebarView.h"
#include "fixtures/Writer.h"

using namespace quirewell;

namespace {

// Measures how long the main thread is kept from its event loop. A 1 ms timer ticks on that
// thread, and no tick can be handled while other work holds it, so the longest gap between two
// ticks is the longest stall.
class StallMeter {
public:
    StallMeter() {
        timer_.setInterval(1);
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const qint64 now = clock_.nsecsElapsed();
            // The first tick after the start or a take() has nothing to compare with and only sets
            // the starting point.
            if (last_ >= 0) longest_ = std::max(longest_, now - last_);
            last_ = now;
        });
        clock_.start();
        timer_.start();
    }
    double take() {
        const double ms = double(longest_) / 1e6;
        longest_ = 0;
        last_ = -1;
        return ms;
    }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = -1;
    qint64 longest_ = 0;
};

// Polls the condition while events keep being handled, so the timers and queued results it depends
// on can arrive. The condition is tested before the time limit, so one that already holds returns
// true at once.
bool waitUntil(const std::function<bool()>& condition, int seconds = 900) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > seconds * 1000) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

void spin(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

double ms(const QElapsedTimer& timer) { return double(timer.nsecsElapsed()) / 1e6; }

// 10,000 one-to-one conversations of two messages each.
std::filesystem::path manyConversations() {
    const std::filesystem::path root = std::filesystem::temp_directory_path() / "quirewell-bench-10000";
    // A library left by an earlier run is used again, and chat.db is the only thing looked for.
    // After a change to the loop below, delete this folder or the old data will be measured.
    if (std::filesystem::exists(root / "Messages" / "chat.db")) return root;
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "Messages");
    Writer writer(root / "Messages", "UTC");
    const Date start = Date::fromUnixSeconds(1'700'000'000);
    for (int i = 0; i < 10'000; ++i) {
        // Seven digits follow the prefix for every i, from +14155000000 to +14155009999, so each
        // conversation has an address of its own.
        const std::string address = "+1415" + std::to_string(5'000'000 + i);
        const int64_t handle = writer.handle(address, "iMessage");
        const int64_t chat = writer.chat(address, "iMessage", false, std::nullopt, {handle});
        for (int m = 0; m < 2; ++m) {
            Writer::NewMessage message;
            message.chat = chat;
            message.handle = handle;
            message.fromMe = m == 1;
            // Conversations start 600 s apart and their two messages lie 60 s apart: for i = 2
            // they fall 1200 s and 1260 s after the start, so no two conversations overlap.
            message.date = start.adding(i * 600.0 + m * 60);
            // The second message of every conversation holds "lantern", the word run() types, so
            // the search has a hit in all 10,000.
            message.text = m ? "see you at the lantern festival" : "message number " + std::to_string(i);
            message.service = "iMessage";
            writer.message(message);
        }
    }
    writer.finish();
    return root;
}

void run(const std::string& name, const std::filesystem::path& folder) {
    StallMeter stalls;
    auto model = AppModel::makeSample(folder);
    if (!waitUntil([&] { return model->state().kind != AppModel::State::Kind::loading; })) return;
    // Started only once the model has left its loading state, so the figure covers building,
    // sizing and showing the sidebar and one pass of events, not reading the library.
    QElapsedTimer clock;
    clock.start();
    SidebarView sidebar(*model);
    sidebar.resize(290, 760);
    sidebar.show();
    QCoreApplication::processEvents();
    const double populate = ms(clock);
    std::printf("%s: %zu conversations; populate after ready %.1f ms (stall %.1f ms)\n", name.c_str(),
                model->conversations().size(), populate, stalls.take());

    // Typing starts only when indexing is over and a search exists; otherwise the stalls of
    // building the index would be counted as those of searching.
    if (!waitUntil([&] { return !model->indexingMessages() && model->librarySearch(); })) return;
    spin(200);
    stalls.take();
    double longest = 0;
    const std::string word = "lantern";
    // Types the word a letter at a time, "l", "la" and so on to "lantern", with 60 ms of events
    // after each of the seven changes, and keeps the worst stall.
    for (size_t n = 1; n <= word.size(); ++n) {
        model->setSearch(word.substr(0, n));
        spin(60);
        longest = std::max(longest, stalls.take());
    }
    // Hits for the whole word may come later than 60 ms after the last letter, so their arrival is
    // given a further half second.
    spin(500);
    longest = std::max(longest, stalls.take());
    std::printf("%s: typing \"lantern\": longest main-thread stall %.1f ms, %d rows\n", name.c_str(), longest,
                sidebar.rows()->rowCount());

    // Clears the search so that the scroll runs over the conversations and not over the hits.
    model->setSearch("");
    spin(200);
    QListView* list = sidebar.list();
    QScrollBar* bar = list->verticalScrollBar();
    const int steps = 50;
    int painted = 0;
    for (int i = 0; i < steps; ++i) {
        ConversationDelegate::paintCount() = 0;
        bar->setValue(bar->value() + bar->singleStep() * 3);
        // repaint() paints before it returns, so the count read on the next line is complete;
        // update() would only queue the painting.
        list->viewport()->repaint();
        painted += ConversationDelegate::paintCount();
    }
    const int rowHeight = list->sizeHintForRow(0);
    std::printf("%s: rows painted per scroll step %.1f (%.1f visible)\n", name.c_str(), double(painted) / steps,
                rowHeight ? double(list->viewport()->height()) / rowHeight : 0.0);
}

}  // namespace

int main(int argc, char** argv) {
    // Must come before QApplication is built, which picks its platform then. A value already in
    // the environment is kept.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const std::string folder = argc > 1 ? argv[1] : qEnvironmentVariable("QUIREWELL_BENCH_DATA").toStdString();
    if (!folder.empty()) run("library", folder);
    run("10,000 conversations", manyConversations());
    return 0;
}
