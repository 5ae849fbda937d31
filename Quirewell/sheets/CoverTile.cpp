/*
 * Paints a cover tile in layers: a grey fill, then the picture or the no-photo mark, then the
 * border over both. A tile with a choice asks the shared thumbnails for its picture while painting
 * and keeps the image once it has one. If there is none yet, the thumbnails' ready signal for the
 * same GUID triggers a repaint, which asks again.
 */
#include "Quirewell/sheets/CoverTile.h"

#include <QPainter>
#include <QPainterPath>

#include "Quirewell/shared/Appearance.h"
#include "Quirewell/shared/Icons.h"
#include "Quirewell/shared/Label.h"
#include "Quirewell/thread/Thumbnails.h"

namespace quirewell {

CoverTile::CoverTile(std::optional<CoverChoice> choice, int size, bool selected, bool empty, QWidget* parent)
    : QAbstractButton(parent), choice_(std::move(choice)), size_(size), selected_(selected), empty_(empty) {
    setFixedSize(size, size);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    if (choice_) {
        // Connected only when there is a choice, which is why pictureReady() can use choice_
        // without a check.
        connect(&Thumbnails::shared(), &Thumbnails::ready, this, &CoverTile::pictureReady);
    } else {
        setAccessibleName(tr("No photo"));
    }
}

void CoverTile::pictureReady(const QString& guid) {
    if (guid.toStdString() == choice_->attachment.guid) update();
}

void CoverTile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF square(0, 0, size_, size_);
    // Above 40 pixels a tile gets the wider corners and the captioned mark: the grid's 72 does,
    // the row's 30 does not.
    const double radius = size_ > 40 ? 6 : 4;
    QPainterPath shape;
    shape.addRoundedRect(square, radius, radius);
    painter.setClipPath(shape);
    QColor fill = Appearance::color(Appearance::Token::secondaryText);
    fill.setAlphaF(0.12);
    painter.fillRect(square, fill);

    if (choice_) {
        if (picture_.isNull())
            if (auto picture = Thumbnails::shared().picture(choice_->attachment)) picture_ = *picture;
        if (!picture_.isNull()) {
            // Fills the square, cropping what lies outside.
            const QSizeF covering = QSizeF(picture_.size()).scaled(square.size(), Qt::KeepAspectRatioByExpanding);
            // A 400 by 300 picture on a 72-pixel tile is scaled to 96 by 72 and centred, so 12
            // pixels fall outside on the left and on the right, where the clip path cuts them off.
            QRectF target(QPointF(), covering);
            target.moveCenter(square.center());
            painter.drawImage(target, picture_);
        }
    } else if (!empty_) {
        const int symbolSize = size_ > 40 ? 22 : 13;
        const bool named = size_ > 40;
        const QFont caption = Label::font(Label::Style::caption, font());
        const int textHeight = named ? QFontMetrics(caption).height() : 0;
        // Symbol, a gap of 4 and caption are centred as one block: with a caption 14 high on a
        // 72-pixel tile the block is 22 + 4 + 14 = 40 and starts at 16. A small tile centres the
        // symbol alone.
        const int total = symbolSize + (named ? 4 + textHeight : 0);
        const int top = (size_ - total) / 2;
        painter.setOpacity(0.6);
        Icons::symbol("nosign").paint(&painter, QRect((size_ - symbolSize) / 2, top, symbolSize, symbolSize));
        painter.setOpacity(1);
        if (named) {
            painter.setFont(caption);
            painter.setPen(Appearance::color(Appearance::Token::secondaryText));
            painter.drawText(QRectF(0, top + symbolSize + 4, size_, textHeight), Qt::AlignCenter, tr("No photo"));
        }
    }

    painter.setClipping(false);
    painter.setBrush(Qt::NoBrush);
    if (selected_) {
        painter.setPen(QPen(Appearance::color(Appearance::Token::accent), 3));
        // A pen draws half its width on either side of the path, so a 3-pixel line is inset by 1.5
        // to stay inside the widget. The 0.5 line below is inset by 0.25 for the same reason.
        painter.drawRoundedRect(square.adjusted(1.5, 1.5, -1.5, -1.5), radius - 1, radius - 1);
    } else {
        QColor line = Appearance::color(Appearance::Token::secondaryText);
        line.setAlphaF(0.35);
        painter.setPen(QPen(line, 0.5));
        painter.drawRoundedRect(square.adjusted(0.25, 0.25, -0.25, -0.25), radius, radius);
    }
}

}  // namespace quirewell
