#pragma once
// AppDelegate: the launch steps around the window. Before the window: the
// tour decision and the update-check setting. After it: the updater (none
// without a feed), crash reporting, then the self-check switches.

#include <QObject>
#include <QStringList>

#include "Quirewell/checks/Switches.h"

namespace quirewell {

class AppDelegate : public QObject {
    Q_OBJECT
public:
    explicit AppDelegate(QObject* parent = nullptr) : QObject(parent) {}

    void willFinishLaunching();
    void didFinishLaunching(const QStringList& arguments);
    void checkForUpdates();

    // Where the self-checks and crash reporting hook in.
    struct Hooks {
        std::function<void()> startCrashReporting;
        std::function<void(const Switches&)> runSelfChecks;
    };
    Hooks hooks;

    const Switches& switches() const { return switches_; }
    // The update-feed address this build carries; empty: no updater.
    static QString feedAddress() { return {}; }

private:
    Switches switches_;
};

}  // namespace quirewell
