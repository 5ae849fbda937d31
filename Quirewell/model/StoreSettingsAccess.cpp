#include "Quirewell/model/StoreSettingsAccess.h"

namespace quirewell {

bool StoreSettingsAccess::contains(const std::string& key) const {
    return store_.contains(QString::fromStdString(key));
}

std::optional<bool> StoreSettingsAccess::boolean(const std::string& key) const {
    const QVariant value = store_.value(QString::fromStdString(key));
    if (value.typeId() == QMetaType::Bool) return value.toBool();
    if (value.typeId() != QMetaType::QString) return std::nullopt;
    const QString text = value.toString();
    if (text == QLatin1String("true")) return true;
    if (text == QLatin1String("false")) return false;
    return std::nullopt;
}

void StoreSettingsAccess::setBoolean(const std::string& key, bool value) {
    store_.setValue(QString::fromStdString(key), value);
}

}  // namespace quirewell
