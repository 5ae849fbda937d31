/*
 * Draws the capsule button by hand and gives it the accessibility a hand-painted QAbstractButton
 * lacks. The first button built registers a factory that hands Qt an interface for this class;
 * that interface reads the title and the selected state from the widget and turns the press action
 * into a click. setSelected repaints and tells assistive tools of the change.
 */
#include "Quirewell/tour/CoachButtonLabel.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>
#include <QPainterPath>

#include "Quirewell/tour/CoachCard.h"

namespace quirewell {

namespace {

constexpr int sidePadding = 12;
constexpr int topPadding = 5;

class CoachButtonAccessible : public QAccessibleWidget {
public:
    explicit CoachButtonAccessible(CoachButtonLabel* button) : QAccessibleWidget(button, QAccessible::Button) {}

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.selectable = true;
        state.selected = static_cast<CoachButtonLabel*>(widget())->isSelected();
        return state;
    }
    QString text(QAccessible::Text kind) const override {
        QString text = QAccessibleWidget::text(kind);
        // A name the base class finds wins; the title stands in only when there is none.
        if (kind == QAccessible::Name && text.isEmpty()) text = static_cast<QAbstractButton*>(widget())->text();
        return text;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override {
        if (name == pressAction()) static_cast<QAbstractButton*>(widget())->click();
    }
};

QAccessibleInterface* accessibleFactory(const QString& className, QObject* object) {
    // Qt asks an installed factory about objects of other classes too, so those get nullptr and
    // are left to other factories. The name compared is the one with its namespace.
    if (className == QLatin1String("quirewell::CoachButtonLabel") && object && object->isWidgetType())
        return new CoachButtonAccessible(static_cast<CoachButtonLabel*>(object));
    return nullptr;
}

}  // namespace

CoachButtonLabel::CoachButtonLabel(const QString& title, bool selected, QWidget* parent)
    : QAbstractButton(parent), selected_(selected) {
    static const bool installed = [] {
        QAccessible::installFactory(accessibleFactory);
        return true;
    }();
    (void)installed;
    setText(title);
    setFont(titleFont(font()));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QFont CoachButtonLabel::titleFont(const QFont& base) {
    QFont font = base;
    font.setWeight(QFont::DemiBold);
    return font;
}

void CoachButtonLabel::setSelected(bool selected) {
    if (selected_ == selected) return;
    selected_ = selected;
    QAccessible::State changed;
    // The flags in this event say which states changed, not their new value, so selected is true
    // here even when the button was just deselected.
    changed.selected = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
    update();
}

QSize CoachButtonLabel::sizeHint() const {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(text()) + 2 * sidePadding, metrics.height() + 2 * topPadding};
}

void CoachButtonLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in on each side keeps the smoothed edge inside the widget: 104 × 26 becomes 103
    // × 25, with a corner radius of 12.5.
    const QRectF capsule = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor fill = selected_ ? QColor(Qt::white) : QColor(255, 255, 255, 46);
    if (isDown()) fill = fill.darker(112);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
    if (hasFocus()) {
        painter.setPen(QPen(QColor(255, 255, 255, 200), 1.5));
        painter.setBrush(Qt::NoBrush);
        // The ring lies 1 further in, so its radius shrinks by 1 too: 11.5, half of its own height
        // of 23.
        painter.drawRoundedRect(capsule.adjusted(1, 1, -1, -1), capsule.height() / 2 - 1, capsule.height() / 2 - 1);
    }
    painter.setPen(selected_ ? CoachCard::blue() : QColor(Qt::white));
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, text());
}

}  // namespace quirewell
