#pragma once
// The readers that turn raw settings into what the app uses: the own name, the
// time zone of dates, the locale of exports and the data folder of a synthetic
// Mac. Each reads the store and the environment afresh at every call, so a
// change in the settings window counts from the next read.
//
// Safe to call from any thread.

#include <filesystem>
#include <optional>
#include <string>

#include "Quirewell/model/BuildEnvironment.h"
#include "Quirewell/model/SettingsStore.h"
#include "core/intl/Locale.h"
#include "core/tz/TimeZone.h"

namespace quirewell::SettingsReaders {

// The settings keys the app stores.
namespace Keys {
inline constexpr const char* meName = "meName";
inline constexpr const char* timeZone = "timeZone";
inline constexpr const char* paper = "paper";
inline constexpr const char* exportLanguage = "exportLanguage";
inline constexpr const char* lastLayout = "lastLayout";
inline constexpr const char* shortHistorySeen = "shortHistorySeen";
}  // namespace Keys

// QUIREWELL_DATA_DIR as a path (relative to the current folder), development builds only.
std::optional<std::filesystem::path> dataFolder(const BuildEnvironment& environment);
// The setting when it names a zone; with it empty, QUIREWELL_TIME_ZONE when
// that names one; else the system's zone.
TimeZone timeZone(const SettingsStore& store, const BuildEnvironment& environment);
// The same with the system's zone already read.
TimeZone timeZone(const SettingsStore& store, const BuildEnvironment& environment, const TimeZone& system);
// The same for the setting's text already read.
TimeZone timeZone(const std::string& setting, const BuildEnvironment& environment, const TimeZone& system);
// The setting when not empty, else the default own name.
std::string meName(const SettingsStore& store, const BuildEnvironment& environment);
std::string meName(const SettingsStore& store, const std::string& defaultName);
// The interface locale, or one for the chosen export language in the current
// locale's region.
Locale exportLocale(const SettingsStore& store, const Locale& interfaceLocale, const Locale& current);
// "English", "Español" or "Português (Brasil)" when exports are not written in
// the interface language.
std::optional<std::string> otherExportLanguage(const Locale& exportLocale, const Locale& interfaceLocale);

}  // namespace quirewell::SettingsReaders
