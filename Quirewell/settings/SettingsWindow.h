#pragma once
// The settings window: the own name that signs exports, their time zone, paper
// and language, each stored in the settings store as soon as it is edited and
// shown afresh when the store changes elsewhere; then the privacy section, where
// the crash-report switch has its row.

#include <QWidget>

#include <functional>
#include <string>

class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;

#include "core/intl/Locale.h"

namespace quirewell {

class AppModel;
class SettingsStore;
class ZonePicker;

class SettingsWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int fixedWidth = 520;

    // `zoneChanged` runs once for every change of the stored time zone while the
    // window exists (the app passes none: its model reads the new zone off the
    // main thread and rebuilds the open thread itself). Zone and language names
    // are in the interface's locale.
    SettingsWindow(SettingsStore& store, const Locale& interfaceLocale, std::function<void()> zoneChanged,
                   QWidget* parent = nullptr);

    // The app's one settings window over its settings store, made on first use
    // and brought to the front afterwards; a zone change reloads the model's thread.
    static SettingsWindow& present(AppModel& model);

    // The privacy section; a row added here sits under the privacy text.
    QFormLayout* privacySection() const { return privacy_; }
    void addPrivacyRow(QWidget* row);

    QLineEdit* nameField() const { return name_; }
    ZonePicker* zonePicker() const { return zone_; }
    QComboBox* paperField() const { return paper_; }
    QComboBox* languageField() const { return language_; }

    // The interface texts, for the catalogs and for tests.
    static QString privacyText();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    void fillPaper();
    void fillLanguages();
    void showStored(const QString& key);
    void storeText(const char* key, const QString& value);

    SettingsStore& store_;
    Locale interfaceLocale_;
    std::function<void()> zoneChanged_;
    std::string shownZone_;

    QLabel* nameLabel_;
    QLineEdit* name_;
    QLabel* zoneLabel_;
    ZonePicker* zone_;
    QLabel* paperLabel_;
    QComboBox* paper_;
    QLabel* languageLabel_;
    QComboBox* language_;
    QLabel* privacyLabel_;
    QLabel* privacyText_;
    QFormLayout* privacy_;
};

}  // namespace quirewell
