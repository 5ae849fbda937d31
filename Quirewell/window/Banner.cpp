/*
 * Lays out an icon and a wrapping label in one row and paints the tinted ground itself. The text
 * starts empty: a subclass sets it and may append buttons to the row.
 */
#include "Quirewell/window/Banner.h"

#include <QHBoxLayout>
#include <QPainter>

#include "Quirewell/shared/Appearance.h"
#include "Quirewell/shared/Icons.h"
#include "Quirewell/shared/Label.h"

namespace quirewell {

Banner::Banner(const QString& textName, QWidget* parent) : QWidget(parent), row_(new QHBoxLayout(this)) {
    row_->setContentsMargins(16, 8, 16, 8);
    row_->setSpacing(8);
    auto* icon = new QLabel;
    icon->setPixmap(Icons::symbol("exclamationmark.triangle").pixmap(16, 16));
    row_->addWidget(icon);
    text_ = new Label({}, Label::Style::callout);
    text_->setObjectName(textName);
    text_->setWordWrap(true);
    // The stretch keeps later buttons at the right edge.
    row_->addWidget(text_, 1);
}

void Banner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Appearance::color(Appearance::Token::orangeBanner));
    // The last pixel row: y = 39 for a height of 40.
    painter.fillRect(QRect(0, height() - 1, width(), 1), Appearance::color(Appearance::Token::separator));
}

}  // namespace quirewell
