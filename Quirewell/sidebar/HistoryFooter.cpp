/*
 * Shows the date of the oldest message with a help link beside or below it, and hides itself when
 * there is no such date or the model holds the sample. refresh() sets text and visibility when the
 * conversations change, then calls placeLink(), which picks the layout direction from the current
 * width. resizeEvent() calls placeLink() too, since a new width alone can change the answer.
 */
#include "Quirewell/sidebar/HistoryFooter.h"

#include <QBoxLayout>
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
    row_ = new QBoxLayout(QBoxLayout::LeftToRight, this);
    row_->setContentsMargins(14, 8, 14, 8);
    row_->setSpacing(4);
    text_ = new Label({}, Label::Style::caption, Label::Tone::secondary);
    text_->setObjectName("historyFooterText");
    // The sidebar's width decides, not the sentence's: placeLink() moves the
    // link under it where both do not fit.
    text_->setMinimumWidth(1);
    // The label and the button are created without a parent; adding them to the installed layout
    // makes the footer their owner.
    row_->addWidget(text_, 0, Qt::AlignLeft);
    help_ = makeLinkButton(tr("Missing some?"));
    help_->setObjectName("historyFooterHelp");
    help_->setFont(Label::font(Label::Style::caption, font()));
    row_->addWidget(help_, 0, Qt::AlignLeft);
    row_->addStretch(1);
    connect(help_, &QPushButton::clicked, this, [this] { MissingMessagesHelp::popUp(help_, true); });
    connect(&model_, &AppModel::conversationsChanged, this, &HistoryFooter::refresh);
    refresh();
}

// The text is set before placeLink(), which measures the label's size hint. When the footer is
// hidden the old text stays in place unseen.
void HistoryFooter::refresh() {
    const auto oldest = model_.oldestMessage();
    const bool shown = !model_.isSample() && oldest;
    if (shown) text_->setText(tr("On this computer since %1").arg(ScreenFormats::current().abbreviatedDate(*oldest)));
    setVisible(shown);
    placeLink();
}

// The date is never cut: where the sentence and the link do not fit side by
// side (a long language in a narrow sidebar), the link goes under the sentence.
void HistoryFooter::placeLink() {
    const QMargins margins = row_->contentsMargins();
    // With a sentence 150 wide and a link 80 wide, 14 + 150 + 4 + 80 + 14 = 262 is needed. A
    // footer 262 wide keeps them side by side; at 261 the link goes below.
    const int needed = margins.left() + text_->sizeHint().width() + row_->spacing() + help_->sizeHint().width() +
                       margins.right();
    const auto direction = needed <= width() ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    // Resizing calls this repeatedly, so the direction is touched only when it changes.
    if (row_->direction() != direction) row_->setDirection(direction);
}

void HistoryFooter::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeLink();
}

void HistoryFooter::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    // A line one pixel high along the top edge, drawn after the background so that it is not
    // covered.
    painter.fillRect(QRect(0, 0, width(), 1), Appearance::color(Appearance::Token::separator));
}

}  // namespace quirewell
