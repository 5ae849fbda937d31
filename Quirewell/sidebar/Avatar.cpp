/*
 * Paints a conversation's round picture: a gradient disc with a group symbol, the other person's
 * initials or a person symbol in white on top. The kind is worked out from the conversation at
 * each call, and nothing is kept between calls. Painting and the kind both rely on the same
 * initials function, so they agree on when there are letters to draw.
 */
#include "Quirewell/sidebar/Avatar.h"

#include <QIcon>
#include <algorithm>
#include <QLinearGradient>
#include <QPainter>

#include "Quirewell/shared/Appearance.h"
#include "Quirewell/shared/Icons.h"
#include "Quirewell/shared/PlainText.h"
#include "core/store/Conversation.h"

namespace quirewell::Avatar {

namespace {

// A theme symbol drawn in white.
void paintSymbol(QPainter& painter, const QRectF& frame, const QString& symbol, double scale) {
    // The theme's small symbol sizes are line drawings; its large ones are
    // coloured pictures that a white tint would fill in.
    const int side = std::min(22, int(frame.width() * scale));
    // At a scale of 0.5, a frame 40 wide gives 20, while one 60 wide gives 30 and is held to 22.
    QPixmap picture = Icons::symbol(symbol).pixmap(side, side);
    // With no symbol to draw, the bare disc remains.
    if (picture.isNull()) return;
    QPainter tint(&picture);
    // Replaces the colours but keeps the symbol's transparency, so its shape survives the white
    // fill.
    tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
    tint.fillRect(picture.rect(), Qt::white);
    tint.end();
    // On a scaled screen the pixmap may hold 44 pixels for a width of 22; centring needs the
    // latter.
    const QSizeF size = picture.deviceIndependentSize();
    painter.drawPixmap(QPointF(frame.center().x() - size.width() / 2, frame.center().y() - size.height() / 2), picture);
}

}  // namespace

// Empty for a group or when there are no participants, which also guards the call to front().
QString initials(const Conversation& conversation) {
    if (conversation.isGroup || conversation.participants.empty()) return {};
    return PlainText::fromUtf8(conversation.participants.front().initials());
}

// A single conversation without initials falls back to the person symbol.
Kind kind(const Conversation& conversation) {
    if (conversation.isGroup) return Kind::group;
    return initials(conversation).isEmpty() ? Kind::person : Kind::initials;
}

void paint(QPainter& painter, const QRectF& frame, const Conversation& conversation) {
    // The painter belongs to the caller, so its pen, brush, font and hints are put back at the
    // end.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(frame.topLeft(), frame.bottomLeft());
    fill.setColorAt(0, Appearance::color(Appearance::Token::avatarTop));
    fill.setColorAt(1, Appearance::color(Appearance::Token::avatarBottom));
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawEllipse(frame);

    const Kind shown = kind(conversation);
    if (shown == Kind::group) {
        paintSymbol(painter, frame, "person.2.fill", 0.5);
    } else if (shown == Kind::initials) {
        QFont font = painter.font();
        // Letters take 0.4 of the height but at least 6 pixels: 40 gives 16, and 12 gives 6 rather
        // than 4.
        font.setPixelSize(qMax(6, int(frame.height() * 0.4)));
        font.setWeight(QFont::Medium);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(frame, Qt::AlignCenter, initials(conversation));
    } else {
        paintSymbol(painter, frame, "person.fill", 0.56);
    }
    painter.restore();
}

}  // namespace quirewell::Avatar
