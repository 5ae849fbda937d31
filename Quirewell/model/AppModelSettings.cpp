// AppModel: the settings readers over the app's settings store.

#include "Quirewell/model/AppDefaults.h"
#include "Quirewell/model/AppModel.h"
#include "Quirewell/model/Jobs.h"
#include "Quirewell/model/SettingsReaders.h"

namespace quirewell {

namespace Keys = SettingsReaders::Keys;

std::optional<std::filesystem::path> AppModel::dataFolder() {
    return SettingsReaders::dataFolder(BuildEnvironment::current());
}

// Before the first load has read the system's values, they are read here.
TimeZone AppModel::timeZone() const {
    if (readZone_) return readZone_->zone;
    if (!systemDefaults_) return SettingsReaders::timeZone(AppDefaults::store(), BuildEnvironment::current());
    return SettingsReaders::timeZone(AppDefaults::store(), BuildEnvironment::current(), systemDefaults_->zone);
}

// Building a zone reads its file the first time, so it is built on the pool.
void AppModel::readTimeZone() {
    std::string setting = AppDefaults::store().string(Keys::timeZone);
    std::optional<TimeZone> system;
    if (systemDefaults_) system = systemDefaults_->zone;
    Jobs::start([setting = std::move(setting), system, link = link_]() mutable {
        TimeZone zone = SettingsReaders::timeZone(setting, BuildEnvironment::current(),
                                                  system ? *system : TimeZone::current());
        link->post([read = ReadZone{std::move(setting), std::move(zone)}](AppModel& model) mutable {
            model.timeZoneRead(std::move(read));
        });
    });
}

void AppModel::timeZoneRead(ReadZone read) {
    // A setting changed since is read by its own job.
    if (read.setting != AppDefaults::store().string(Keys::timeZone)) return;
    const bool moved = readZone_ && !(readZone_->zone == read.zone);
    readZone_ = std::move(read);
    if (moved && thread_) loadThread();
}

std::string AppModel::meName() const {
    if (!systemDefaults_) return SettingsReaders::meName(AppDefaults::store(), BuildEnvironment::current());
    return SettingsReaders::meName(AppDefaults::store(), systemDefaults_->meName);
}

Locale AppModel::exportLocale() const {
    return SettingsReaders::exportLocale(AppDefaults::store(), words_.locale, Locale::current());
}

std::optional<std::string> AppModel::otherExportLanguage() const {
    return SettingsReaders::otherExportLanguage(exportLocale(), words_.locale);
}

}  // namespace quirewell
