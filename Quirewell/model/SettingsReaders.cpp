/*
 * Turns stored text into the values the app uses, each reader falling back in steps when the text
 * is empty or names nothing it knows. Nothing is cached. The timeZone overloads all end in
 * chosenZone and differ in whether the setting's text and the system's zone are read here or
 * handed in.
 */
#include "Quirewell/model/SettingsReaders.h"

#include "Quirewell/model/Prefs.h"
#include "core/export/ExportOptions.h"

namespace quirewell::SettingsReaders {

std::optional<std::filesystem::path> dataFolder(const BuildEnvironment& environment) {
    const std::optional<std::string> value = environment.variable("QUIREWELL_DATA_DIR");
    if (!value) return std::nullopt;
    std::error_code error;
    // With an error_code a failed lookup does not throw; the path is then returned as the variable
    // gave it.
    std::filesystem::path absolute = std::filesystem::absolute(*value, error);
    return error ? std::filesystem::path(*value) : absolute;
}

namespace {

// The zone the setting or, without one, QUIREWELL_TIME_ZONE names.
std::optional<TimeZone> chosenZone(const std::string& setting, const BuildEnvironment& environment) {
    // A setting that is not empty shuts out the variable even when it names no zone; the callers
    // then fall back to the system's zone.
    if (setting.empty())
        if (auto variable = environment.variable("QUIREWELL_TIME_ZONE"))
            if (auto zone = TimeZone::named(*variable)) return zone;
    return TimeZone::named(setting);
}

}  // namespace

TimeZone timeZone(const SettingsStore& store, const BuildEnvironment& environment) {
    if (auto zone = chosenZone(store.string(Keys::timeZone), environment)) return *zone;
    return TimeZone::current();
}

TimeZone timeZone(const SettingsStore& store, const BuildEnvironment& environment, const TimeZone& system) {
    return timeZone(store.string(Keys::timeZone), environment, system);
}

TimeZone timeZone(const std::string& setting, const BuildEnvironment& environment, const TimeZone& system) {
    return chosenZone(setting, environment).value_or(system);
}

std::string meName(const SettingsStore& store, const std::string& defaultName) {
    std::string setting = store.string(Keys::meName);
    return setting.empty() ? defaultName : setting;
}

std::string meName(const SettingsStore& store, const BuildEnvironment& environment) {
    std::string setting = store.string(Keys::meName);
    return setting.empty() ? Prefs::defaultMeName(environment) : setting;
}

Locale exportLocale(const SettingsStore& store, const Locale& interfaceLocale, const Locale& current) {
    const std::optional<ExportLanguage> chosen = ExportLanguage::fromRaw(store.string(Keys::exportLanguage));
    if (!chosen) return interfaceLocale;
    // A known locale is preferred to a built one because it is returned whole, region included,
    // the interface's before the current one.
    if (*chosen == ExportLanguage(interfaceLocale)) return interfaceLocale;
    if (*chosen == ExportLanguage(current)) return current;
    const std::string code(chosen->raw());
    // With Spanish chosen, an English interface and en_US as current, this gives es_US: the chosen
    // language with the user's region.
    if (auto region = current.regionCode()) return Locale(code + "_" + *region);
    return Locale(*chosen == ExportLanguage::pt ? "pt_BR" : code);
}

std::optional<std::string> otherExportLanguage(const Locale& exportLocale, const Locale& interfaceLocale) {
    const ExportLanguage language(exportLocale);
    // Compares languages, not locales, so es_MX exports beside an es_ES interface give none.
    if (language == ExportLanguage(interfaceLocale)) return std::nullopt;
    switch (language) {
        case ExportLanguage::en: return "English";
        case ExportLanguage::es: return "Español";
        case ExportLanguage::pt: return "Português (Brasil)";
    }
    return std::nullopt;
}

}  // namespace quirewell::SettingsReaders
