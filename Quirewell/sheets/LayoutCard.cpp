/*
 * A clickable card that describes one export layout and draws itself as chosen or not. The
 * constructor fixes both the layout and the chosen state, and the texts, symbol and object name
 * follow from them. Painting reads the stored flag, not the button's checked state, so a change of
 * choice is shown by building new cards.
 */
#include "Quirewell/sheets/LayoutCard.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "Quirewell/shared/Appearance.h"
#include "Quirewell/shared/Icons.h"
#include "Quirewell/shared/Label.h"

namespace quirewell {

// Static, so the name of a layout can be had without a card; any value other than record gives the
// book's.
QString LayoutCard::titleOf(ExportLayout layout) {
    return layout == ExportLayout::record ? tr("Record") : tr("Book");
}

QString LayoutCard::descriptionOf(ExportLayout layout) {
    if (layout == ExportLayout::record)
        return tr("Every message on its own line with its exact time, edits and unsent messages included, photos "
                  "next to them. Page numbers and a fingerprint: a number that changes if any message does. For "
                  "lawyers, courts and records.");
    return tr("Bubbles and photos, a chapter for each month. Print it at home or take the PDF to any print shop.");
}

LayoutCard::LayoutCard(ExportLayout layout, bool selected, QWidget* parent)
    : QAbstractButton(parent), layout_(layout), selected_(selected) {
    setObjectName(layout == ExportLayout::record ? "recordCard" : "bookCard");
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(titleOf(layout));
    setCheckable(true);
    // Sets the button's own state to match at the start; a later click toggles that state but not
    // the flag that painting uses.
    setChecked(selected);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(8);
    auto* symbol = new QLabel;
    // Mouse events pass through the symbol, and likewise the two labels, to the card, so the whole
    // surface acts as one button.
    symbol->setAttribute(Qt::WA_TransparentForMouseEvents);
    const QIcon icon = Icons::symbol(layout == ExportLayout::record ? "list.bullet.rectangle.portrait" : "book.closed");
    // The icon's disabled rendering marks a card that isn't chosen.
    symbol->setPixmap(icon.pixmap(22, 22, selected ? QIcon::Normal : QIcon::Disabled));
    column->addWidget(symbol);
    auto* title = new Label(titleOf(layout), Label::Style::headline);
    title->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addWidget(title);
    auto* description = (new Label(descriptionOf(layout), Label::Style::callout, Label::Tone::secondary))->wrapping();
    description->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addWidget(description);
    column->addStretch(1);
    setMinimumHeight(150);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::MinimumExpanding);
}

void LayoutCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor accent = Appearance::color(Appearance::Token::accent);
    // The chosen card's pen is 2 wide and centred on the outline, so it reaches 1 beyond it; this
    // inset keeps it from being cut off.
    QRectF shape = QRectF(rect()).adjusted(1, 1, -1, -1);
    if (selected_) {
        QColor fill = accent;
        fill.setAlphaF(0.08);
        painter.setBrush(fill);
        painter.setPen(QPen(accent, 2));
    } else {
        QColor line = Appearance::color(Appearance::Token::secondaryText);
        line.setAlphaF(0.3);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(line, 1));
    }
    painter.drawRoundedRect(shape, 12, 12);
}

}  // namespace quirewell
