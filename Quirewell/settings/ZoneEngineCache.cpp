#include "Quirewell/settings/ZoneEngineCache.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

#include "core/text/ExportText.h"
#include "core/zones/ZoneSearch.h"

namespace quirewell {

ZoneEngineCache& ZoneEngineCache::shared() {
    static ZoneEngineCache* cache = new ZoneEngineCache;  // lives as long as the process
    return *cache;
}

QDateTime ZoneEngineCache::now() const { return clock_ ? clock_() : QDateTime::currentDateTimeUtc(); }

void ZoneEngineCache::setClockForTesting(std::function<QDateTime()> clock) { clock_ = std::move(clock); }

std::shared_ptr<const ZoneSearch> ZoneEngineCache::engine() const {
    if (locale_ != ExportText::interfaceLocale().identifier()) return nullptr;
    return engine_;
}

bool ZoneEngineCache::isFresh() const { return engine() && builtAt_.secsTo(now()) < maxAgeSeconds; }

void ZoneEngineCache::refresh() {
    if (isFresh() || building_) return;
    building_ = true;
    const Locale locale = ExportText::interfaceLocale();
    const Date moment = Date::fromUnixMilliseconds(now().toMSecsSinceEpoch());
    QThreadPool::globalInstance()->start([this, locale, moment] {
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
