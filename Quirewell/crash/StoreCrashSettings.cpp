/*
 * Translates between the crash reporter's standard-library types and the QVariant values of a
 * SettingsStore. Each method converts its key and passes the call straight on, so nothing is
 * cached here and a read sees what the store holds at that moment. Numbers and lists that are
 * missing or unreadable come back as 0 or nullopt rather than as an error.
 */
#include "Quirewell/crash/StoreCrashSettings.h"

#include <QStringList>

namespace quirewell {
namespace {

QString keyOf(const std::string& key) { return QString::fromStdString(key); }

}  // namespace

StoreCrashSettings::StoreCrashSettings(SettingsStore& store) : store_(store) {}

// owned_ is declared before store_, so it is filled first and the reference can bind to *owned_;
// swapping the two members would break this. The pointer must not be null.
StoreCrashSettings::StoreCrashSettings(std::unique_ptr<SettingsStore> store) : owned_(std::move(store)), store_(*owned_) {}

bool StoreCrashSettings::flag(const std::string& key) const { return store_.boolean(keyOf(key)); }

double StoreCrashSettings::number(const std::string& key) const {
    bool ok = false;
    const double value = store_.value(keyOf(key)).toDouble(&ok);
    return ok ? value : 0;
}

// The INI file writes a one-name list as a plain text, which reads back as that text.
std::optional<std::vector<std::string>> StoreCrashSettings::texts(const std::string& key) const {
    const QVariant value = store_.value(keyOf(key));
    if (!value.isValid() || !value.canConvert<QStringList>()) return std::nullopt;
    std::vector<std::string> out;
    for (const QString& text : value.toStringList()) out.push_back(text.toStdString());
    return out;
}

void StoreCrashSettings::setFlag(const std::string& key, bool value) { store_.setValue(keyOf(key), value); }

void StoreCrashSettings::setNumber(const std::string& key, double value) { store_.setValue(keyOf(key), value); }

void StoreCrashSettings::setTexts(const std::string& key, const std::vector<std::string>& value) {
    QStringList list;
    for (const std::string& text : value) list.push_back(QString::fromStdString(text));
    store_.setValue(keyOf(key), list);
}

void StoreCrashSettings::remove(const std::string& key) { store_.remove(keyOf(key)); }

}  // namespace quirewell
