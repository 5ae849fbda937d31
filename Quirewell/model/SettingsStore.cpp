/*
 * Wraps one QSettings object so that each access holds the same mutex. A write takes the lock,
 * stores, releases it and only then emits changed.
 */
#include "Quirewell/model/SettingsStore.h"

#include <QMutexLocker>

namespace quirewell {

SettingsStore::SettingsStore(const QString& iniFile, QObject* parent)
    : QObject(parent), settings_(std::make_unique<QSettings>(iniFile, QSettings::IniFormat)) {}

QString SettingsStore::fileName() const {
    QMutexLocker lock(&mutex_);
    return settings_->fileName();
}

bool SettingsStore::isUsable() const {
    QMutexLocker lock(&mutex_);
    return settings_->status() == QSettings::NoError;
}

bool SettingsStore::contains(const QString& key) const {
    QMutexLocker lock(&mutex_);
    return settings_->contains(key);
}

QVariant SettingsStore::value(const QString& key) const {
    QMutexLocker lock(&mutex_);
    return settings_->value(key);
}

// Takes no lock of its own: value() locks the mutex, which is not recursive, so locking here too
// would deadlock.
std::string SettingsStore::string(const QString& key) const { return value(key).toString().toStdString(); }

bool SettingsStore::boolean(const QString& key) const { return value(key).toBool(); }

void SettingsStore::setValue(const QString& key, const QVariant& value) {
    {
        QMutexLocker lock(&mutex_);
        settings_->setValue(key, value);
    }
    // Emitted after the lock is released, since a directly connected slot that reads the store
    // would otherwise wait for ever.
    emit changed(key);
}

void SettingsStore::remove(const QString& key) {
    {
        QMutexLocker lock(&mutex_);
        settings_->remove(key);
    }
    emit changed(key);
}

// Emits no changed for the removed keys, unlike remove().
void SettingsStore::wipe() {
    QMutexLocker lock(&mutex_);
    settings_->clear();
    settings_->sync();
}

void SettingsStore::sync() {
    QMutexLocker lock(&mutex_);
    settings_->sync();
}

}  // namespace quirewell
