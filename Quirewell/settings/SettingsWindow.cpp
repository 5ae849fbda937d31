/*
 * Lays out a form over the settings store and keeps the two in step both ways. A user's edit goes
 * through storeText into the store; the store's changed signal brings the key back to showStored,
 * which updates the matching field. It ends there because the field signals connected here answer
 * to the user, not to code that sets a field. retranslate sets the texts and refills the two
 * drop-downs, which loses their selection, so it then calls showStored for both.
 */
#include "Quirewell/settings/SettingsWindow.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include "Quirewell/crash/CrashReportSwitch.h"
#include "Quirewell/model/AppDefaults.h"
#include "Quirewell/model/AppModel.h"
#include "Quirewell/model/Prefs.h"
#include "Quirewell/model/SettingsReaders.h"
#include "Quirewell/model/SettingsStore.h"
#include "Quirewell/settings/ZonePicker.h"
#include "core/export/Paper.h"
#include "core/text/ExportText.h"

namespace quirewell {

namespace Keys = SettingsReaders::Keys;

namespace {

// Export languages in their own names, never translated.
const std::pair<const char*, const char*> exportLanguages[] = {
    {"en", "English"}, {"es", "Español"}, {"pt", "Português (Brasil)"}};

// A code outside the table gets the first entry's name, so "fr" gives "English".
QString ownName(const std::string& code) {
    for (const auto& [raw, name] : exportLanguages) {
        if (code == raw) return QString::fromUtf8(name);
    }
    return QString::fromUtf8(exportLanguages[0].second);
}

QFormLayout* formIn(QGroupBox* box) {
    auto* form = new QFormLayout(box);
    form->setRowWrapPolicy(QFormLayout::DontWrapRows);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setHorizontalSpacing(12);
    form->setVerticalSpacing(10);
    return form;
}

}  // namespace

// The store is held by reference and must outlive the window. The widgets are created without a
// parent; adding them to the layouts hands them to the group boxes, and those to the window.
SettingsWindow::SettingsWindow(SettingsStore& store, const Locale& interfaceLocale, std::function<void()> zoneChanged,
                               QWidget* parent)
    : QWidget(parent, Qt::Window), store_(store), interfaceLocale_(interfaceLocale),
      zoneChanged_(std::move(zoneChanged)), nameLabel_(new QLabel), name_(new QLineEdit), zoneLabel_(new QLabel),
      zone_(new ZonePicker(interfaceLocale)), paperLabel_(new QLabel),
      paper_(new QComboBox), languageLabel_(new QLabel), language_(new QComboBox), privacyLabel_(new QLabel),
      privacyText_(new QLabel) {
    setObjectName("SettingsWindow");
    setFixedWidth(fixedWidth);
    name_->setObjectName("meName");
    paper_->setObjectName("paper");
    language_->setObjectName("exportLanguage");
    privacyText_->setObjectName("privacyText");
    privacyText_->setWordWrap(true);
    privacyText_->setForegroundRole(QPalette::PlaceholderText);
    privacyText_->setTextFormat(Qt::PlainText);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(14);

    auto* exports = new QGroupBox;
    auto* form = formIn(exports);
    form->addRow(nameLabel_, name_);
    form->addRow(zoneLabel_, zone_);
    form->addRow(paperLabel_, paper_);
    form->addRow(languageLabel_, language_);
    layout->addWidget(exports);

    auto* privacyBox = new QGroupBox;
    privacyBox->setObjectName("privacySection");
    privacy_ = formIn(privacyBox);
    // Overrides the DontWrapRows that formIn sets, so a field too wide to sit beside its label
    // moves below it.
    privacy_->setRowWrapPolicy(QFormLayout::WrapLongRows);
    privacy_->addRow(privacyLabel_, privacyText_);
    layout->addWidget(privacyBox);

    // Runs before the stored values are shown because it fills the drop-downs, and showStored can
    // select just what is already in them.
    retranslate();
    for (const char* key : {Keys::meName, Keys::timeZone, Keys::paper, Keys::exportLanguage}) showStored(key);
    shownZone_ = store_.string(Keys::timeZone);

    // textEdited and activated fire for the user's actions and not for setText or setCurrentIndex,
    // and the picker's chosen comes from its popup. With textChanged or currentIndexChanged
    // instead, showing a stored value would write it back.
    connect(name_, &QLineEdit::textEdited, this, [this](const QString& text) { storeText(Keys::meName, text); });
    connect(zone_, &ZonePicker::chosen, this,
            [this](const std::string& id) { storeText(Keys::timeZone, QString::fromStdString(id)); });
    connect(paper_, &QComboBox::activated, this,
            [this](int index) { storeText(Keys::paper, paper_->itemData(index).toString()); });
    connect(language_, &QComboBox::activated, this,
            [this](int index) { storeText(Keys::exportLanguage, language_->itemData(index).toString()); });
    connect(&store_, &SettingsStore::changed, this, &SettingsWindow::showStored);
}

SettingsWindow& SettingsWindow::present(AppModel& model) {
    // The window deletes itself when closed, which turns this pointer null, so the next call
    // builds a new one from the store and the model's current locale.
    static QPointer<SettingsWindow> window;
    if (!window) {
        window = new SettingsWindow(AppDefaults::store(), model.words().locale, {});
        window->addPrivacyRow(new CrashReportSwitch);
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    window->show();
    window->raise();
    window->activateWindow();
    return *window;
}

void SettingsWindow::addPrivacyRow(QWidget* row) { privacy_->addRow(row); }

QString SettingsWindow::privacyText() {
    return tr("Quirewell reads the Messages history read-only and keeps nothing. No account, no tracking; your "
              "messages never leave this computer. It goes online only to send a crash report if you turn that on "
              "below. This version never checks for updates.");
}

// Skips a write that would change nothing. A value equal to what the store returns is still
// written while the key is absent, so an explicit choice leaves the key present.
void SettingsWindow::storeText(const char* key, const QString& value) {
    if (QString::fromStdString(store_.string(key)) == value && store_.contains(key)) return;
    store_.setValue(key, value);
}

void SettingsWindow::showStored(const QString& key) {
    const std::string value = store_.string(key);
    if (key == Keys::meName) {
        // While the user types, the store reports the edit back with the text the field already
        // holds. Setting it again would throw the cursor to the end of the field.
        if (name_->text().toStdString() != value) name_->setText(QString::fromStdString(value));
    } else if (key == Keys::timeZone) {
        zone_->setSelection(value);
        // Compared with the zone last shown, so a repeated report of the same value does not run
        // the callback again.
        if (value != shownZone_) {
            shownZone_ = value;
            if (zoneChanged_) zoneChanged_();
        }
    } else if (key == Keys::paper) {
        // A stored value that no item carries selects item 0, the automatic choice, and the store
        // keeps the value as it is.
        const int index = paper_->findData(QString::fromStdString(value));
        paper_->setCurrentIndex(index >= 0 ? index : 0);
    } else if (key == Keys::exportLanguage) {
        const int index = language_->findData(QString::fromStdString(value));
        language_->setCurrentIndex(index >= 0 ? index : 0);
    }
}

void SettingsWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The wrapped privacy text makes the height depend on the width, so it is worked out for the
    // fixed width once the window is being shown.
    setFixedHeight(heightForWidth(fixedWidth));
    // An empty name is replaced by the default name on every show, so a user who clears the field
    // finds it filled next time. When there is no default either, nothing is stored and the field
    // keeps its placeholder.
    if (store_.string(Keys::meName).empty()) {
        const std::string name = Prefs::defaultMeName();
        if (!name.empty()) store_.setValue(Keys::meName, QString::fromStdString(name));
    }
}

void SettingsWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) retranslate();
    QWidget::changeEvent(event);
}

// The item data are the values written to the store: a stored "letter" is found at index 1, "a4"
// at index 2. Clearing drops the selection, so the caller must show the stored paper again.
void SettingsWindow::fillPaper() {
    const Paper automatic = Paper::forCurrentRegion();
    const QString automaticName = automatic == Paper::letter ? tr("US Letter") : QStringLiteral("A4");
    paper_->clear();
    paper_->addItem(tr("Automatic (%1)").arg(automaticName), QString());
    paper_->addItem(tr("US Letter"), QStringLiteral("letter"));
    paper_->addItem(QStringLiteral("A4"), QStringLiteral("a4"));
}

void SettingsWindow::fillLanguages() {
    language_->clear();
    const std::string interface = interfaceLocale_.languageCode().value_or("en");
    language_->addItem(tr("Quirewell’s language (%1)").arg(ownName(interface)), QString());
    // The separator takes index 1, which puts the languages at 2, 3 and 4: a stored "es" selects
    // index 3. Code that selects by position has to count it; the lookup by data does not.
    language_->insertSeparator(1);
    for (const auto& [raw, name] : exportLanguages) language_->addItem(QString::fromUtf8(name), QString(raw));
}

void SettingsWindow::retranslate() {
    setWindowTitle(tr("Quirewell Settings"));
    nameLabel_->setText(tr("Your name in exports"));
    name_->setToolTip(tr("How your own messages are signed in exports. Empty: the name of this computer’s account."));
    const std::string fallback = Prefs::defaultMeName();
    name_->setPlaceholderText(fallback.empty() ? tr("You") : QString::fromStdString(fallback));
    zoneLabel_->setText(tr("Times shown in"));
    zone_->setToolTip(tr("Exports state the time zone on their first page."));
    zone_->retranslate();
    paperLabel_->setText(tr("Paper"));
    languageLabel_->setText(tr("Language of exports"));
    language_->setToolTip(tr("PDFs, HTML and CSV are written in this language. Verify reads the language inside "
                             "each export, so it checks any of them."));
    privacyLabel_->setText(tr("Privacy"));
    privacyText_->setText(privacyText());
    // Both lists are rebuilt because their first items contain translated words. The stored
    // choices are selected after that, or the lists would be left on their first items.
    fillPaper();
    fillLanguages();
    showStored(Keys::paper);
    showStored(Keys::exportLanguage);
}

}  // namespace quirewell
