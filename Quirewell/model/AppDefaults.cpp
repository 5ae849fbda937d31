/*
 * Chooses the settings file and keeps one store object for it. suiteName() checks the environment,
 * open() turns the result into a store, and store() and standard() hold theirs for the life of the
 * process.
 */
#include "Quirewell/model/AppDefaults.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace quirewell::AppDefaults {
namespace {

// A suite name becomes a file name, so it may not leave the settings folder.
bool isPlainName(std::string_view name) {
    // The bare prefix "quirewell-" leaves an empty rest and names no suite.
    if (name.empty()) return false;
    for (char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                           c == '_' || c == '-';
        if (!plain) return false;
    }
    return true;
}

QString standardFile(const QString& folder) { return QDir(folder).filePath(QString(application) + ".ini"); }

}  // namespace

std::optional<std::string> suiteName(const BuildEnvironment& environment) {
    const std::optional<std::string> value = environment.variable("QUIREWELL_DEFAULTS");
    const std::string_view prefix = suitePrefix;
    if (!value || value->compare(0, prefix.size(), prefix) != 0) return std::nullopt;
    if (!isPlainName(std::string_view(*value).substr(prefix.size()))) return std::nullopt;
    return value;
}

QString folder() {
    // Made only to learn where QSettings puts its INI file; nothing is written through it.
    const QSettings probe(QSettings::IniFormat, QSettings::UserScope, organization, application);
    return QFileInfo(probe.fileName()).absolutePath();
}

std::unique_ptr<SettingsStore> open(const BuildEnvironment& environment, const QString& folder) {
    if (const auto suite = suiteName(environment)) {
        auto store = std::make_unique<SettingsStore>(QDir(folder).filePath(QString::fromStdString(*suite) + ".ini"));
        if (store->isUsable()) {
            // Wiping comes after the usability check, and only a suite is ever wiped, not the
            // standard file.
            if (environment.variable("QUIREWELL_DEFAULTS_FRESH") == "1") store->wipe();
            return store;
        }
    }
    return std::make_unique<SettingsStore>(standardFile(folder));
}

std::optional<std::string> suiteName() {
    static const std::optional<std::string> name = suiteName(BuildEnvironment::current());
    return name;
}

SettingsStore& standard() {
    // Never deleted, so references stay valid while other statics are destroyed at exit.
    static SettingsStore* const store = new SettingsStore(standardFile(folder()));
    return *store;
}

SettingsStore& store() {
    static SettingsStore* const chosen = [] {
        if (!suiteName()) return &standard();
        std::unique_ptr<SettingsStore> opened = open(BuildEnvironment::current(), folder());
        // open() falls back to the standard file when the suite is unusable. Returning the shared
        // object then avoids two stores over one file, whose changed signals would not reach each
        // other's listeners.
        if (opened->fileName() == standard().fileName()) return &standard();
        return opened.release();
    }();
    return *chosen;
}

}  // namespace quirewell::AppDefaults
