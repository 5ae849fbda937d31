#pragma once
// The one built time-zone search of the process, kept for an hour. Building
// takes tens of milliseconds, so it runs on the jobs pool and the result
// comes back to the main thread. Main thread only.

#include <QDateTime>
#include <QObject>

#include <functional>
#include <memory>
#include <string>

#include "core/intl/Locale.h"

namespace quirewell {

class ZoneSearch;

class ZoneEngineCache : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 maxAgeSeconds = 3600;

    static ZoneEngineCache& shared();

    // The last engine built for the locale, whatever its age; null before the
    // first build. An engine of another locale counts as none.
    std::shared_ptr<const ZoneSearch> engine(const Locale& locale) const;
    bool isFresh(const Locale& locale) const;
    // Builds a new engine for the locale unless a fresh one is there or a build
    // is running; `ready` says when one arrives.
    void refresh(const Locale& locale);

    // Tests stand in the clock.
    void setClockForTesting(std::function<QDateTime()> clock);

signals:
    void ready();

private:
    QDateTime now() const;

    std::shared_ptr<const ZoneSearch> engine_;
    std::string locale_;
    QDateTime builtAt_;
    bool building_ = false;
    std::function<QDateTime()> clock_;
};

}  // namespace quirewell
