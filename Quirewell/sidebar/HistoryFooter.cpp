#include "Quirewell/sidebar/HistoryFooter.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>

#include "Quirewell/model/AppModel.h"
#include "Quirewell/shared/Label.h"
#include "Quirewell/shared/ScreenFormats.h"
#include "Quirewell/shared/MissingMessagesHelp.h"

namespace quirewell {

QPushButton* makeLinkButton(const QString& title, QWidget* parent) {
    auto* button = new QPushButton(title, parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet("QPushButton { border: none; padding: 0; color: palette(link); }");
    return button;
}

HistoryFooter::HistoryFooter(AppModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    setObjectName("historyFooter");
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 8, 14, 8);
    row->setSpacing(4);
    text_ = new Label({}, Label::Style::caption, Label::Tone::secondary);
    text_->setObjectName("historyFooterText");
    row->addWidget(text_);
    help_ = makeLinkButton(tr("Missing some?"));
    help_->setObjectName("historyFooterHelp");
    help_->setFont(Label::font(Label::Style::caption, font()));
    row->addWidget(help_);
    row->addStretch(1);
    connect(help_, &QPushButton::clicked, this, [this] { MissingMessagesHelp::popUp(help_, true); });
    connect(&model_, &AppModel::conversationsChanged, this, &HistoryFooter::refresh);
    refresh();
}

void HistoryFooter::refresh() {
    const auto oldest = model_.oldestMessage();
    const bool shown = !model_.isSample() && oldest;
    if (shown) text_->setText(tr("On this computer since %1").arg(ScreenFormats::current().abbreviatedDate(*oldest)));
    setVisible(shown);
}

void HistoryFooter::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    painter.fillRect(QRect(0, 0, width(), 1), Appearance::color(Appearance::Token::separator));
}

}  // namespace quirewell
