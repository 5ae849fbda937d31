/*
 * Shows a title, a value split into groups of four, and a button that puts the value on the
 * clipboard. The constructor stores the ungrouped string, and the button reads that member rather
 * than the label, so the grouping exists only on screen. The rounded background is painted by hand
 * behind the child widgets.
 */
#include "Quirewell/sheets/Fact.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include "Quirewell/shared/Appearance.h"
#include "Quirewell/shared/Icons.h"
#include "Quirewell/shared/Label.h"
#include "Quirewell/shared/PlainText.h"
#include "core/export/Formats.h"

namespace quirewell {

Fact::Fact(const QString& title, const QString& value, const QString& help, QWidget* parent)
    : QFrame(parent), value_(value) {
    setObjectName("fact");
    setToolTip(help);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(4);
    column->addWidget(new Label(title, Label::Style::caption, Label::Tone::secondary));
    auto* row = new QHBoxLayout;
    // Display text only: "abcdef12" is shown as "abcd ef12".
    auto* shown = new Label(PlainText::fromUtf8(Formats::grouped(PlainText::toUtf8(value), 4)), Label::Style::caption);
    shown->setTextFormat(Qt::PlainText);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // The system's fixed font brings its own size, so it takes over the caption's to match the
    // title.
    mono.setPointSizeF(shown->QLabel::font().pointSizeF());
    shown->setFont(mono);
    // Text selected here by mouse keeps the grouping, unlike what the button copies.
    shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
    shown->setWordWrap(true);
    shown->setObjectName("factValue");
    row->addWidget(shown, 1, Qt::AlignTop);
    copy_ = new QToolButton;
    copy_->setObjectName("factCopy");
    copy_->setAutoRaise(true);
    copy_->setIcon(Icons::symbol("doc.on.doc"));
    // Without an icon the button would be blank, so it falls back to a word.
    if (copy_->icon().isNull()) copy_->setText(tr("Copy"));
    copy_->setToolTip(tr("Copy"));
    connect(copy_, &QToolButton::clicked, this, [this] {
        QClipboard* clipboard = QApplication::clipboard();
        clipboard->clear();
        clipboard->setText(value_);
    });
    row->addWidget(copy_, 0, Qt::AlignTop);
    column->addLayout(row);
}

void Fact::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = Appearance::color(Appearance::Token::secondaryText);
    fill.setAlphaF(0.12);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    // The half-pixel inset keeps the smoothed edge inside the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    QFrame::paintEvent(event);
}

}  // namespace quirewell
