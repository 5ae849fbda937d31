/*
 * Shows a checkbox with an explanatory line below it and ties the box to the stored crash-report
 * opt-in. The constructor builds both widgets, reads the opt-in once into the box and from then on
 * passes each toggle to HelpImprove with the current time. The texts come from static functions,
 * and one private method puts them on the widgets, both at construction and after a language
 * change.
 */
#include "Quirewell/crash/CrashReportSwitch.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

#include "Quirewell/crash/CrashReporting.h"
#include "Quirewell/crash-reports/CrashReportWorker.h"
#include "Quirewell/crash-reports/HelpImprove.h"
#include "core/text/ExportText.h"

namespace quirewell {

// A null settings pointer is replaced by the process-wide settings, so settings_ can be
// dereferenced in the body and in the toggle handler.
CrashReportSwitch::CrashReportSwitch(std::shared_ptr<SettingsAccess> settings, QWidget* parent)
    : QWidget(parent), settings_(settings ? std::move(settings) : CrashReporting::defaults()),
      toggle_(new QCheckBox), detail_(new QLabel) {
    setObjectName("crashReportSwitch");
    toggle_->setObjectName("helpImprove");
    detail_->setObjectName("helpImproveDetail");
    detail_->setWordWrap(true);
    detail_->setTextFormat(Qt::PlainText);
    detail_->setForegroundRole(QPalette::PlaceholderText);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(toggle_);
    layout->addWidget(detail_);
    // The line sits under the title, past the box.
    const int indent = style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, toggle_) +
                       style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, toggle_);
    detail_->setContentsMargins(indent, 0, 0, 0);
    // The box takes its stored state before the signal is connected, so opening the switch does
    // not write the opt-in back with a new time.
    toggle_->setChecked(HelpImprove::isOn(*settings_));
    connect(toggle_, &QCheckBox::toggled, this,
            [this](bool on) { HelpImprove::set(on, *settings_, CrashReportWorker::now()); });
    retranslate();
}

QString CrashReportSwitch::title() { return tr("Help improve Quirewell"); }

QString CrashReportSwitch::explanation() {
    return tr("If Quirewell quits unexpectedly after you turn this on, it sends us an anonymous report of what went "
              "wrong. It never includes your messages, contacts, names or files.");
}

QString CrashReportSwitch::helpTag() {
    return tr("The report has the versions of Quirewell and of the system, the kind of processor (such as "
              "\u201Cx86_64\u201D) and where in Quirewell\u2019s code it failed. It goes to %1 and is kept for 90 days.")
        .arg(QString::fromUtf8(ExportText::site.data(), static_cast<qsizetype>(ExportText::site.size())));
}

void CrashReportSwitch::changeEvent(QEvent* event) {
    // The new texts are in place before the base class handles the event.
    if (event->type() == QEvent::LanguageChange) retranslate();
    QWidget::changeEvent(event);
}

void CrashReportSwitch::retranslate() {
    toggle_->setText(title());
    detail_->setText(explanation());
    toggle_->setToolTip(helpTag());
}

}  // namespace quirewell
