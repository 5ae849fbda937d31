#pragma once
// SettingsStore: one settings file (INI) shared by everything that reads or
// writes settings, so a change made anywhere is seen by the next read
// everywhere. QSettings has no change signal; this store says which key
// changed, on the thread that changed it.
//
// Safe to call from any thread: one lock guards the file.

#include <QMutex>
#include <QObject>
#include <QSettings>
#include <QString>
#include <QVariant>

#include <memory>
#include <string>

namespace quirewell {

class SettingsStore : public QObject {
    Q_OBJECT

public:
    explicit SettingsStore(const QString& iniFile, QObject* parent = nullptr);

    QString fileName() const;
    // Whether the file could be read (a damaged or unreadable file is not).
    bool isUsable() const;

    // Any value of any type, the empty text included.
    bool contains(const QString& key) const;
    QVariant value(const QString& key) const;
    // The value as text; "" when absent.
    std::string string(const QString& key) const;
    bool boolean(const QString& key) const;

    void setValue(const QString& key, const QVariant& value);
    void remove(const QString& key);
    // Removes every key and writes the empty file at once.
    void wipe();
    void sync();

signals:
    void changed(const QString& key);

private:
    mutable QMutex mutex_;
    std::unique_ptr<QSettings> settings_;
};

}  // namespace quirewell
