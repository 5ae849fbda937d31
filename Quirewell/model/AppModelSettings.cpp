// AppModel: the settings readers over the app's settings store.

#include "Quirewell/model/AppDefaults.h"
#include "Quirewell/model/AppModel.h"
#include "Quirewell/model/SettingsReaders.h"

namespace quirewell {

std::optional<std::filesystem::path> AppModel::dataFolder() {
    return SettingsReaders::dataFolder(BuildEnvironment::current());
}

// Before the first load has read the system's values, they are read here.
TimeZone AppModel::timeZone() const {
    if (!systemDefaults_) return SettingsReaders::timeZone(AppDefaults::store(), BuildEnvironment::current());
    return SettingsReaders::timeZone(AppDefaults::store(), BuildEnvironment::current(), systemDefaults_->zone);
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
