/*
 * Translates between the core's standard types and the QVariant values of the settings store.
 * Reads are strict: a missing key or a value of the wrong form gives none, so callers can tell it
 * from a stored false, zero or empty text. Writes go through the store, whose changed signal tells
 * the other users.
 */
#include "Quirewell/model/StoreSettingsAccess.h"

#include <QStringList>

namespace quirewell {
namespace {

QString keyOf(const std::string& key) { return QString::fromStdString(key); }

}  // namespace

bool StoreSettingsAccess::contains(const std::string& key) const { return store_.contains(keyOf(key)); }

std::optional<bool> StoreSettingsAccess::boolean(const std::string& key) const {
    const QVariant value = store_.value(keyOf(key));
    // A value set in this run is still a Boolean, while one read back from the file is text, so
    // both forms are accepted. Other text, such as "yes", gives none, where the plain toBool()
    // would call it true.
    if (value.typeId() == QMetaType::Bool) return value.toBool();
    if (value.typeId() != QMetaType::QString) return std::nullopt;
    const QString text = value.toString();
    if (text == QLatin1String("true")) return true;
    if (text == QLatin1String("false")) return false;
    return std::nullopt;
}

std::optional<double> StoreSettingsAccess::number(const std::string& key) const {
    bool ok = false;
    const double value = store_.value(keyOf(key)).toDouble(&ok);
    if (!ok) return std::nullopt;
    return value;
}

// The INI file writes a one-name list as a plain text, which reads back as that text.
std::optional<std::vector<std::string>> StoreSettingsAccess::texts(const std::string& key) const {
    const QVariant value = store_.value(keyOf(key));
    // A plain text converts to a list of one, so it passes; a missing key is invalid and gives
    // none, not an empty list.
    if (!value.isValid() || !value.canConvert<QStringList>()) return std::nullopt;
    std::vector<std::string> out;
    for (const QString& text : value.toStringList()) out.push_back(text.toStdString());
    return out;
}

void StoreSettingsAccess::setBoolean(const std::string& key, bool value) { store_.setValue(keyOf(key), value); }

void StoreSettingsAccess::setNumber(const std::string& key, double value) { store_.setValue(keyOf(key), value); }

void StoreSettingsAccess::setTexts(const std::string& key, const std::vector<std::string>& value) {
    QStringList list;
    for (const std::string& text : value) list.push_back(QString::fromStdString(text));
    store_.setValue(keyOf(key), list);
}

void StoreSettingsAccess::remove(const std::string& key) { store_.remove(keyOf(key)); }

}  // namespace quirewell
