// bench-transcript: the transcript over threads built in memory at the sizes
// of the benchmark chat (50,000 and 500,000 messages). Prints the time from
// handing the rows to the view to its first paint, the view's own memory per
// message, the frame times of a scripted fling, and the rows laid out.
// Run offscreen: QT_QPA_PLATFORM=offscreen build/bin/bench-transcript

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "Quirewell/model/ThreadFind.h"
#include "Quirewell/model/ThreadItem.h"
#include "core/text/ExportText.h"
#include "Quirewell/thread/ThreadView.h"

using namespace quirewell;

namespace {

std::shared_ptr<const MessageThread> threadOf(int count) {
    auto thread = std::make_shared<MessageThread>();
    thread->conversation.id = "person:bench";
    thread->messages.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        Message m;
        m.id = i + 1;
        m.date = Date{700'000'000.0 + i * 90.0};
        m.isFromMe = i % 3 == 0;
        if (!m.isFromMe) m.sender = Participant{"+14155550100", std::string("Orla Venn")};
        m.text = i % 5 == 0 ? "A longer message that wraps onto a second line in the bubble so rows differ, number " +
                                  std::to_string(i)
                            : "Message " + std::to_string(i);
        thread->messages.push_back(std::move(m));
    }
    return thread;
}

void paintOnce(ThreadView& view) {
    QImage image(view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    view.viewport()->render(&image);
}

void measure(int count) {
    auto thread = threadOf(count);
    std::vector<ThreadItem> rows = ThreadItem::list(*thread);
    ThreadFind find;
    ThreadView view(&find, ExportText::english());
    view.resize(760, 720);
    view.show();
    QApplication::processEvents();

    QElapsedTimer clock;
    clock.start();
    view.showThread(thread, rows, false);
    paintOnce(view);
    const double firstPaint = clock.nsecsElapsed() / 1e6;
    const int laidOnOpen = view.rowsLaidOut();

    // The view keeps a row descriptor and a height per row.
    const double bytesPerMessage = double(rows.size() * (sizeof(ThreadItem) + sizeof(int))) / count;

    std::vector<double> frames;
    for (int frame = 0; frame < 2400; ++frame) {
        clock.restart();
        view.scrollBy(-40);
        paintOnce(view);
        frames.push_back(clock.nsecsElapsed() / 1e6);
    }
    std::sort(frames.begin(), frames.end());
    double sum = 0;
    for (double f : frames) sum += f;
    const auto over16 = std::count_if(frames.begin(), frames.end(), [](double f) { return f > 16.0; });
    std::printf("%d messages: rows to first paint %.1f ms (%d rows laid out); view memory %.1f bytes a message; "
                "fling of %zu frames: mean %.2f ms, p99 %.2f ms, longest %.2f ms, %ld over 16 ms; %d rows laid out in all\n",
                count, firstPaint, laidOnOpen, bytesPerMessage, frames.size(), sum / frames.size(),
                frames[frames.size() * 99 / 100], frames.back(), long(over16), view.rowsLaidOut());
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    measure(50'000);
    measure(500'000);
    return 0;
}
