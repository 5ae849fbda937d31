// AppModel: the settings readers over the app's settings store.

#include "Quirewell/model/AppDefaults.h"
#include "Quirewell/model/AppModel.h"
#include "Quirewell/model/SettingsReaders.h"

namespace quirewell {

std::optional<std::filesystem::path> AppModel::dataFolder() {
    return SettingsReaders::dataFolder(BuildEnvironment::current());
}

TimeZone AppModel::timeZone() const {
    return SettingsReaders::timeZone(AppDefaults::store(), BuildEnvironment::current());
}

std::string AppModel::meName() const {
    return SettingsReaders::meName(AppDefaults::store(), BuildEnvironment::current());
}

Locale AppModel::exportLocale() const {
    return SettingsReaders::exportLocale(AppDefaults::store(), words_.locale, Locale::current());
}

std::optional<std::string> AppModel::otherExportLanguage() const {
    return SettingsReaders::otherExportLanguage(exportLocale(), words_.locale);
}

}  // namespace quirewell
