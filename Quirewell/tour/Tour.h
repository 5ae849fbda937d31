#pragma once
// Tour: the guided tour's state as the window and the menus read it. This is
// the seam the tour's own work fills in: no step runs yet, start() only
// records that it was asked for.

#include <QObject>
#include <optional>

namespace quirewell {

class AppModel;

class Tour : public QObject {
    Q_OBJECT
public:
    enum class Step { sample, export_, pages, yours };

    explicit Tour(QObject* parent = nullptr) : QObject(parent) {}

    std::optional<Step> step() const { return step_; }
    void setStep(std::optional<Step> step);
    // The sample model while the tour shows it; none otherwise.
    AppModel* activeSample() const { return nullptr; }
    bool autoStarted() const { return autoStarted_; }
    void setAutoStarted() { autoStarted_ = true; }

    // Decided once per process, before any setting is written.
    static bool firstRun();

    void start();
    void cleanUp() {}
    int startRequests() const { return startRequests_; }


signals:
    void changed();

private:
    std::optional<Step> step_;
    bool autoStarted_ = false;
    int startRequests_ = 0;
};

// Whether the access screen is on screen; the tutorial check reads it.
namespace TourProbe {
inline bool accessScreen = false;
}

}  // namespace quirewell
