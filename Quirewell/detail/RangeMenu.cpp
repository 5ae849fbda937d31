/*
 * Offers the date ranges as a checkable menu on a tool button and opens a popover with two day
 * pickers for a custom span. The model holds the range and its dates; the button text and the
 * check mark are set from it whenever one of them changes. A fixed choice goes straight to
 * setRange, while the custom entry first opens the popover, whose Show button passes on both
 * dates, switches the range and loads the thread. Helper functions convert between the model's
 * instants and calendar days in the system time zone, and turn a locale's date pattern into one Qt
 * can display.
 */
#include "Quirewell/detail/RangeMenu.h"

#include <QActionGroup>
#include <QDateEdit>
#include <QDateTime>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QTimeZone>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "Quirewell/model/AppModel.h"
#include "Quirewell/model/RangeChoice.h"
#include "Quirewell/shared/Icons.h"
#include "Quirewell/shared/Label.h"
#include "Quirewell/shared/Popover.h"
#include "Quirewell/shared/ScreenFormats.h"

namespace quirewell {

namespace {

// Rounding goes down, not towards zero, so times before 1970 keep their day: -0.5 becomes -1,
// which in UTC is 31 December 1969, where a plain cast would give 0 and 1 January 1970.
QDate localDay(Date date) {
    return QDateTime::fromSecsSinceEpoch(qint64(std::floor(date.unixSeconds())), QTimeZone::systemTimeZone()).date();
}

// Noon of the day: the range takes whole days, whatever the time of day.
Date dateOf(const QDate& day) {
    return Date::fromUnixSeconds(double(QDateTime(day, QTime(12, 0), QTimeZone::systemTimeZone()).toSecsSinceEpoch()));
}

// The ICU date pattern as a display format of Qt's date edits: its fields in
// Qt's letters, quoted text as it stands, fields Qt has no letters for left
// out.
QString pickerFormat(const std::string& pattern) {
    const QString icu = QString::fromStdString(pattern);
    QString qt;
    // The pattern is read in runs of one repeated character. For "EEE, d MMM y G" the result is
    // "ddd, d MMM yyyy": G has no match and is dropped, and the space it leaves at the end is
    // trimmed.
    for (qsizetype i = 0; i < icu.size();) {
        const QChar c = icu[i];
        if (c == u'\'') {
            // Quoted text keeps its quotes, which Qt reads the same way, so a letter inside is not
            // taken for a field. Without a closing quote the rest of the pattern is taken.
            const qsizetype close = icu.indexOf(u'\'', i + 1);
            const qsizetype end = close < 0 ? icu.size() : close + 1;
            qt += icu.mid(i, end - i);
            i = end;
            continue;
        }
        qsizetype run = 1;
        while (i + run < icu.size() && icu[i + run] == c) ++run;
        i += run;
        switch (c.unicode()) {
        case u'y':
        // Only a run of two gives the short year; y, yyy and yyyy give four digits.
        case u'u': qt += run == 2 ? QStringLiteral("yy") : QStringLiteral("yyyy"); break;
        case u'M':
        // Qt's longest month field is MMMM, so a run of five is cut to the full name.
        case u'L': qt += QString(std::min<qsizetype>(run, 4), u'M'); break;
        case u'd': qt += QString(std::min<qsizetype>(run, 2), u'd'); break;
        case u'E':
        case u'c': qt += run == 4 ? QStringLiteral("dddd") : QStringLiteral("ddd"); break;
        default:
            if (!c.isLetter()) qt += QString(run, c);
        }
    }
    return qt.trimmed();
}

// A picker of days in the interface's medium style.
QDateEdit* dayPicker(const QString& name) {
    const ScreenFormats& formats = ScreenFormats::current();
    auto* picker = new QDateEdit;
    picker->setObjectName(name);
    picker->setCalendarPopup(true);
    picker->setLocale(QLocale(QString::fromStdString(formats.locale().identifier())));
    picker->setDisplayFormat(pickerFormat(formats.mediumPattern()));
    return picker;
}

}  // namespace

RangeMenu::RangeMenu(AppModel& model, QWidget* parent) : QToolButton(parent), model_(model) {
    setObjectName("rangeMenu");
    setPopupMode(QToolButton::InstantPopup);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setIcon(Icons::symbol("calendar"));
    setToolTip(tr("Which dates to show and export"));
    auto* menu = new QMenu(this);
    menu->setObjectName("rangeChoices");
    choices_ = new QActionGroup(this);
    for (RangeChoice choice : RangeChoices::allCases) {
        QAction* item = menu->addAction(RangeChoices::title(choice));
        item->setObjectName("rangeChoice." + QString::fromStdString(RangeChoices::rawValue(choice)));
        item->setCheckable(true);
        item->setData(int(choice));
        choices_->addAction(item);
        connect(item, &QAction::triggered, this, [this, choice] {
            if (choice == RangeChoice::custom) {
                refresh();  // the mark stays on the range until Show
                openCustom();
            } else {
                model_.setRange(choice);
            }
        });
    }
    setMenu(menu);
    connect(&model_, &AppModel::rangeChanged, this, &RangeMenu::refresh);
    connect(&model_, &AppModel::customStartChanged, this, &RangeMenu::refresh);
    connect(&model_, &AppModel::customEndChanged, this, &RangeMenu::refresh);
    refresh();
}

QString RangeMenu::customTitle() const {
    return ScreenFormats::current().mediumSpan(model_.customStart(), model_.customEnd());
}

QString RangeMenu::title() const {
    const RangeChoice range = model_.range();
    return tr("Dates: %1").arg(range == RangeChoice::custom ? customTitle() : RangeChoices::title(range));
}

void RangeMenu::refresh() {
    setText(title() + QStringLiteral("  ▾"));
    // setChecked does not emit triggered, so marking an entry here does not call back into the
    // model.
    for (QAction* item : choices_->actions()) item->setChecked(item->data().toInt() == int(model_.range()));
}

// The arrow goes after the title, where the style's menu indicator would cover
// it. Painted here rather than hidden by a style sheet, which would pin the
// button to the palette it was first polished with.
void RangeMenu::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    // The flag is cleared in the painted option alone; the button's menu still opens.
    option.features &= ~QStyleOptionToolButton::HasMenu;
    painter.drawComplexControl(QStyle::CC_ToolButton, option);
}

void RangeMenu::openCustom() {
    // The popover is built when custom_ is null and reused otherwise, so the dates are set anew at
    // each opening and edits dropped by Cancel do not return.
    if (!custom_) {
        custom_ = new Popover(this);
        custom_->setObjectName("customRange");
        custom_->setFixedWidth(280);
        auto* column = new QVBoxLayout(custom_);
        column->setContentsMargins(16, 16, 16, 16);
        column->setSpacing(12);
        column->addWidget(new Label(tr("Show messages"), Label::Style::headline));
        auto* form = new QFormLayout;
        from_ = dayPicker("customFrom");
        to_ = dayPicker("customTo");
        form->addRow(tr("From"), from_);
        form->addRow(tr("To"), to_);
        column->addLayout(form);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch(1);
        auto* cancel = new QPushButton(tr("Cancel"));
        cancel->setObjectName("customCancel");
        cancel->setAutoDefault(false);
        auto* show = new QPushButton(tr("Show"));
        show->setObjectName("customShow");
        show->setDefault(true);
        buttons->addWidget(cancel);
        buttons->addWidget(show);
        column->addLayout(buttons);
        connect(cancel, &QPushButton::clicked, custom_, &QWidget::close);
        connect(show, &QPushButton::clicked, this, &RangeMenu::showCustom);
    }
    // The pickers start from the model's dates; their edits stay copies until Show.
    from_->setDate(localDay(model_.customStart()));
    to_->setDate(localDay(model_.customEnd()));
    custom_->showAt(this, Popover::Edge::below);
    from_->setFocus();
}

// The days are read before the popover closes. Both dates go in before the range becomes custom,
// so a listener to rangeChanged finds the new pair, and loadThread comes last, when all three
// values are in place.
void RangeMenu::showCustom() {
    const Date start = dateOf(from_->date()), end = dateOf(to_->date());
    if (custom_) custom_->close();
    model_.setCustomStart(start);
    model_.setCustomEnd(end);
    model_.setRange(RangeChoice::custom);
    model_.loadThread();
}

}  // namespace quirewell
