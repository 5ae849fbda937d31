/*
 * Shows a strip saying since when this computer has messages, with a help link and a hide button.
 * refresh() is the one place that sets the text and visibility: it takes the model's oldest
 * message and the stored hide date, and asks isDue(). It runs at construction, on each change of
 * the conversation list and on each change of the stored hide date. Hiding only writes that date
 * and refreshes.
 */
#include "Quirewell/detail/ShortHistoryBanner.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>

#include "Quirewell/model/AppDefaults.h"
#include "Quirewell/model/AppModel.h"
#include "Quirewell/shared/Icons.h"
#include "Quirewell/shared/Label.h"
#include "Quirewell/sidebar/HistoryFooter.h"
#include "Quirewell/shared/ScreenFormats.h"
#include "Quirewell/shared/MissingMessagesHelp.h"

namespace quirewell {

namespace {

Date now() { return Date::fromUnixSeconds(double(QDateTime::currentMSecsSinceEpoch()) / 1000.0); }

QPixmap orangeSymbol(const QString& symbol) {
    // A null pixmap cannot be painted on, so it goes back as it is. SourceIn keeps the symbol's
    // alpha and replaces its colour.
    QPixmap picture = Icons::symbol(symbol).pixmap(16, 16);
    if (picture.isNull()) return picture;
    QPainter tint(&picture);
    tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
    tint.fillRect(picture.rect(), Appearance::color(Appearance::Token::orange));
    return picture;
}

}  // namespace

bool ShortHistoryBanner::isDue(std::optional<Date> oldest, Date now, double seen, bool isSample) {
    if (isSample || !oldest) return false;
    // At exactly 400 days the banner is no longer due.
    if (now.seconds - oldest->seconds >= shortHistorySeconds) return false;
    // Hiding an oldest date of 1,700,000,000 stores 1,700,000,001, so that date and earlier ones
    // stay hidden, while an oldest date of 1,710,000,000 makes the banner due again.
    return seen < oldest->unixSeconds();
}

ShortHistoryBanner::ShortHistoryBanner(AppModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    setObjectName("shortHistoryBanner");
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 8, 16, 8);
    row->setSpacing(8);
    auto* icon = new QLabel;
    icon->setPixmap(orangeSymbol("clock.badge.questionmark"));
    // The icon is the context object, so the connection ends with it. The pixmap has its colour
    // baked in and must be made anew.
    connect(&Appearance::shared(), &Appearance::changed, icon,
            [icon] { icon->setPixmap(orangeSymbol("clock.badge.questionmark")); });
    row->addWidget(icon);
    text_ = new Label({}, Label::Style::callout);
    text_->setObjectName("shortHistoryText");
    row->addWidget(text_);
    QPushButton* help = makeLinkButton(tr("Missing older ones?"));
    help->setObjectName("shortHistoryHelp");
    help->setFont(Label::font(Label::Style::callout, font()));
    row->addWidget(help);
    row->addStretch(1);
    auto* hide = new QToolButton;
    hide->setObjectName("shortHistoryHide");
    hide->setIcon(Icons::symbol("xmark"));
    hide->setAutoRaise(true);
    hide->setToolTip(tr("Hide"));
    row->addWidget(hide);
    connect(hide, &QToolButton::clicked, this, &ShortHistoryBanner::hideForThisDate);
    connect(help, &QPushButton::clicked, this, [help] { MissingMessagesHelp::popUp(help, false); });
    connect(&model_, &AppModel::conversationsChanged, this, &ShortHistoryBanner::refresh);
    connect(&AppDefaults::store(), &SettingsStore::changed, this, [this](const QString& key) {
        if (key == seenKey) refresh();
    });
    refresh();
}

void ShortHistoryBanner::refresh() {
    const auto oldest = model_.oldestMessage();
    const double seen = AppDefaults::store().value(seenKey).toDouble();
    const bool due = isDue(oldest, now(), seen, model_.isSample());
    // Keeps the date the text was made for, so hiding applies to what the user saw.
    shownFor_ = due ? oldest : std::nullopt;
    if (due) text_->setText(tr("This computer has messages only since %1.").arg(ScreenFormats::current().abbreviatedDate(*oldest)));
    setVisible(due);
}

void ShortHistoryBanner::hideForThisDate() {
    if (!shownFor_) return;
    // The extra second leaves a margin should the stored number come back slightly smaller.
    AppDefaults::store().setValue(seenKey, shownFor_->unixSeconds() + 1);
    refresh();
}

void ShortHistoryBanner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // An opaque base first, in case the banner colour is translucent.
    painter.fillRect(rect(), palette().color(QPalette::Window));
    painter.fillRect(rect(), Appearance::color(Appearance::Token::orangeBanner));
    painter.fillRect(QRect(0, height() - 1, width(), 1), Appearance::color(Appearance::Token::separator));
}

}  // namespace quirewell
