/*
 * Prints launch times to stderr when the environment asks for it. One call reports the time at
 * entry to main; the other, made once the model and window exist, arms a one-time paint report and
 * follows the model's states.
 */
#include "Quirewell/app/LaunchLog.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <unistd.h>

#include "Quirewell/model/AppModel.h"

namespace quirewell::LaunchLog {

namespace {

bool enabled() {
    const char* value = std::getenv("QUIREWELL_LAUNCH_LOG");
    // Only the exact value 1 turns the log on.
    return value && std::strcmp(value, "1") == 0;
}

// Milliseconds since the process started, from the kernel's start time.
double sinceProcessStart() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    unsigned long long startTicks = 0;
    if (FILE* stat = std::fopen("/proc/self/stat", "r")) {
        char buffer[1024] = {};
        const size_t n = std::fread(buffer, 1, sizeof buffer - 1, stat);
        std::fclose(stat);
        buffer[n] = 0;
        // Field 22 (starttime) counts from after the command's closing parenthesis.
        const char* p = std::strrchr(buffer, ')');
        // Starts at the parenthesis that ends field 2, and each pass moves to the space before the
        // next field, so twenty passes end just before field 22. The last parenthesis is used
        // because the command name may itself contain spaces and parentheses.
        for (int field = 2; p && field < 22; ++field) p = std::strchr(p + 1, ' ');
        if (p) startTicks = std::strtoull(p + 1, nullptr, 10);
    }
    const double hz = double(sysconf(_SC_CLK_TCK));
    // With 100 ticks per second, a start at tick 5000 is 50 s; a clock reading of 50.25 s then
    // gives 250 ms.
    return (now.tv_sec + now.tv_nsec / 1e9 - startTicks / hz) * 1000.0;
}

class FirstPaint : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Paint || event->type() == QEvent::UpdateRequest) {
            std::fprintf(stderr, "launch: first paint %.1f ms\n", sinceProcessStart());
            object->removeEventFilter(this);
            deleteLater();
        }
        // Returning false lets the event go on to the window, which still paints as usual.
        return false;
    }
};

}  // namespace

void start() {
    if (enabled()) std::fprintf(stderr, "launch: main %.1f ms\n", sinceProcessStart());
}

void watch(AppModel& model, QWidget& window) {
    if (!enabled()) return;
    window.installEventFilter(new FirstPaint(&window));
    auto report = [&model] {
        if (model.state().kind != AppModel::State::Kind::loading)
            std::fprintf(stderr, "launch: state %d at %.1f ms\n", int(model.state().kind), sinceProcessStart());
    };
    QObject::connect(&model, &AppModel::stateChanged, &window, report);
    // The model may have left loading before the connection was made, so the current state is
    // reported once by hand.
    report();
}

}  // namespace quirewell::LaunchLog
