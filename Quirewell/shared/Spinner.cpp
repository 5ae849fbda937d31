/*
 * Draws a ring of spokes whose brightest one moves round as a timer advances phase_. The timer
 * runs from showEvent() to hideEvent(), and each tick only steps the phase and asks for a repaint.
 */
#include "Quirewell/shared/Spinner.h"

#include <QPainter>
#include <QtMath>

#include "Quirewell/shared/Appearance.h"

namespace quirewell {

namespace {
constexpr int spokes = 8;
}

Spinner::Spinner(int diameter, QWidget* parent) : QWidget(parent), diameter_(diameter) {
    setFixedSize(diameter, diameter);
    // Eight steps of 100 ms make one turn in 0.8 seconds.
    timer_.setInterval(100);
    connect(&timer_, &QTimer::timeout, this, [this] {
        phase_ = (phase_ + 1) % spokes;
        update();
    });
}

void Spinner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(width() / 2.0, height() / 2.0);
    const double outer = diameter_ / 2.0 - 1;
    const double inner = outer * 0.45;
    QColor color = Appearance::color(Appearance::Token::secondaryText);
    for (int i = 0; i < spokes; ++i) {
        // Adding spokes keeps the remainder from going negative. At phase 2, spoke 2 has age 0 and
        // is opaque, while spoke 3 has age 7 and fades to an alpha of 0.2.
        const int age = (phase_ - i + spokes) % spokes;
        color.setAlphaF(1.0 - 0.8 * age / double(spokes - 1));
        painter.setPen(QPen(color, qMax(1.5, diameter_ / 9.0), Qt::SolidLine, Qt::RoundCap));
        // Angle 0 points up and grows clockwise, because y runs downwards on screen.
        const double angle = 2 * M_PI * i / spokes;
        painter.drawLine(QPointF(inner * qSin(angle), -inner * qCos(angle)),
                         QPointF(outer * qSin(angle), -outer * qCos(angle)));
    }
}

void Spinner::showEvent(QShowEvent*) { timer_.start(); }
void Spinner::hideEvent(QHideEvent*) { timer_.stop(); }

}  // namespace quirewell
