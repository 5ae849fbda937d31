/*
 * Holds the last search engine built, with its locale and arrival time, and replaces it when a
 * refresh finds it missing, stale or for another locale. The build runs on a worker, and its
 * result is stored on the main thread before ready is emitted.
 */
#include "Quirewell/settings/ZoneEngineCache.h"

#include <QCoreApplication>
#include <QPointer>

#include "Quirewell/model/Jobs.h"
#include "core/zones/ZoneSearch.h"

namespace quirewell {

ZoneEngineCache& ZoneEngineCache::shared() {
    static ZoneEngineCache* cache = new ZoneEngineCache;  // lives as long as the process
    return *cache;
}

QDateTime ZoneEngineCache::now() const { return clock_ ? clock_() : QDateTime::currentDateTimeUtc(); }

void ZoneEngineCache::setClockForTesting(std::function<QDateTime()> clock) { clock_ = std::move(clock); }

std::shared_ptr<const ZoneSearch> ZoneEngineCache::engine(const Locale& locale) const {
    if (locale_ != locale.identifier()) return nullptr;
    return engine_;
}

bool ZoneEngineCache::isFresh(const Locale& locale) const {
    return engine(locale) && builtAt_.secsTo(now()) < maxAgeSeconds;
}

void ZoneEngineCache::refresh(const Locale& locale) {
    // One flag covers every locale: a request for a second locale during a build is dropped, so
    // its caller must ask again on ready.
    if (isFresh(locale) || building_) return;
    building_ = true;
    // The clock is read here because a test may replace it on the main thread; the worker gets a
    // copy.
    const Date moment = Date::fromUnixMilliseconds(now().toMSecsSinceEpoch());
    Jobs::start([this, locale, moment] {
        auto built = std::make_shared<const ZoneSearch>(locale, moment, ZoneSearch::systemIdentifiers());
        QMetaObject::invokeMethod(
            this,
            [this, built, id = locale.identifier()] {
                engine_ = built;
                locale_ = id;
                builtAt_ = now();
                building_ = false;
                emit ready();
            },
            Qt::QueuedConnection);
    });
}

}  // namespace quirewell
