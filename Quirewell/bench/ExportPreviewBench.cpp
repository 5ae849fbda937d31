// bench-exportpreview: the export sheet's live preview over threads built in
// memory (1,000 and 50,000 messages). Prints, for the record PDF, the book PDF
// and CSV, the time from the last option change to the figures (the 350 ms
// pause included), the time from a change to the stop of the render it
// replaces, and the rise of the process's peak memory over a whole-PDF preview.
// Run offscreen: QT_QPA_PLATFORM=offscreen build/bin/bench-exportpreview

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "Quirewell/model/AppModel.h"
#include "Quirewell/model/ExportMeasure.h"
#include "Quirewell/sheets/ExportPreview.h"
#include "core/intl/Locale.h"
#include "core/pdf/ExportJob.h"
#include "core/tz/TimeZone.h"

using namespace quirewell;

namespace {

std::shared_ptr<const MessageThread> threadOf(int count) {
    auto thread = std::make_shared<MessageThread>();
    thread->conversation.id = "person:bench";
    thread->conversation.participants = {Participant{"+14155550100", std::string("Orla Venn")}};
    thread->messages.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        Message m;
        m.id = i + 1;
        m.guid = "bench-" + std::to_string(i);
        m.date = Date{700'000'000.0 + i * 900.0};
        m.isFromMe = i % 3 == 0;
        if (!m.isFromMe) m.sender = Participant{"+14155550100", std::string("Orla Venn")};
        m.text = i % 5 == 0 ? "A longer message that wraps onto a second line of the page so that rows differ, "
                              "number " + std::to_string(i)
                            : "Message " + std::to_string(i);
        thread->messages.push_back(std::move(m));
    }
    return thread;
}

ExportOptions optionsFor(ExportLayout layout) {
    return ExportJob::options(layout, std::nullopt, std::nullopt, "Me", "letter", TimeZone::namedOrCurrent("America/Los_Angeles"),
                              Locale("en_US"), Date{800'000'000.0});
}

// A line of /proc/self/status in MB: "VmHWM:" (the peak since the last reset) or "VmRSS:".
double statusMegabytes(const QByteArray& field) {
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field)) return line.mid(field.size()).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

// Starts the peak over from the present resident size.
void resetPeak() {
    QFile refs("/proc/self/clear_refs");
    if (refs.open(QIODevice::WriteOnly)) refs.write("5");
}

// From the last of a burst of schedules to the figures for its key.
double changeToFigures(AppModel& model, const std::shared_ptr<const MessageThread>& thread, ExportLayout layout,
                       ExportFormat format, int round) {
    ExportPreview preview(model);
    QEventLoop loop;
    const QString key = QString("last-%1").arg(round);
    QObject::connect(&preview, &ExportPreview::ready, &loop, [&](const QString& ready) {
        if (ready == key) loop.quit();
    });
    for (int i = 0; i < 4; ++i) preview.schedule(QString("burst-%1").arg(i), thread, optionsFor(layout), format);
    QElapsedTimer clock;
    clock.start();
    preview.schedule(key, thread, optionsFor(layout), format);
    QTimer::singleShot(600'000, &loop, &QEventLoop::quit);
    loop.exec();
    return clock.nsecsElapsed() / 1e6;
}

// A render stopped after it has run for a while: from setting its flag to its return.
double changeToStop(const std::shared_ptr<const MessageThread>& thread, ExportLayout layout, int afterMilliseconds) {
    StopFlag flag;
    std::promise<std::chrono::steady_clock::time_point> ended;
    std::thread render([&] {
        ExportMeasure::measure(*thread, optionsFor(layout), ExportFormat::pdf, flag.control());
        ended.set_value(std::chrono::steady_clock::now());
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(afterMilliseconds));
    const auto set = std::chrono::steady_clock::now();
    flag.set();
    const auto end = ended.get_future().get();
    render.join();
    return std::max(0.0, std::chrono::duration<double, std::milli>(end - set).count());
}

void measure(AppModel& model, int count) {
    const auto thread = threadOf(count);
    int round = 0;
    for (ExportLayout layout : {ExportLayout::record, ExportLayout::book}) {
        resetPeak();
        const double before = statusMegabytes("VmRSS:");
        const double figures = changeToFigures(model, thread, layout, ExportFormat::pdf, round++);
        const double rise = statusMegabytes("VmHWM:") - before;
        std::vector<double> stops;
        for (int after : {50, 200, 800}) stops.push_back(changeToStop(thread, layout, after));
        std::printf("%d messages, %s PDF: change to figures %.0f ms; change to the stop of the running render "
                    "%.1f / %.1f / %.1f ms (stopped after 50 / 200 / 800 ms); peak memory rise %.1f MB\n",
                    count, std::string(layout.raw()).c_str(), figures, stops[0], stops[1], stops[2], rise);
    }
    std::printf("%d messages, CSV: change to figures %.0f ms; HTML estimate: change to figures %.0f ms\n", count,
                changeToFigures(model, thread, ExportLayout::record, ExportFormat::csv, round++),
                changeToFigures(model, thread, ExportLayout::record, ExportFormat::html, round++));
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The preview measures through a model; one over no library will do.
    const auto model = AppModel::makeSample(std::filesystem::temp_directory_path() / "quirewell-preview-bench-none");
    measure(*model, 1'000);
    measure(*model, 50'000);
    return 0;
}
