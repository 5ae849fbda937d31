/*
 * Builds, sizes and paints the tour's card. The constructor lays out the step line, the text and a
 * button row from Content, where Skip appears only with an onSkip and Next only with both a title
 * and an onNext; shortcuts click those buttons, so mouse and keyboard end in the same callback.
 * The width is fixed, so changes of words or font end in fitHeight. Show and hide events go
 * through setCounted, which keeps one TourProbe entry for a visible card.
 */
#include "Quirewell/tour/CoachCard.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "Quirewell/shared/Appearance.h"
#include "Quirewell/tour/CoachButtonLabel.h"
#include "Quirewell/tour/Pointer.h"

namespace quirewell {

namespace {

constexpr int inner = 14;
constexpr int rowSpacing = 9;
constexpr double cornerRadius = 12;

void paintWhite(QWidget* widget, int alpha) {
    QPalette palette = widget->palette();
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        palette.setColor(role, QColor(255, 255, 255, alpha));
    widget->setPalette(palette);
}

// The explanation's size: 15 where the body text is 13.
QFont lineFont(const QFont& base) {
    QFont font = base;
    // pointSizeF is -1 for a font set in pixels; 10 stands in then. A base of 13 gives 15, one of
    // 10 about 11.5.
    const double size = base.pointSizeF() > 0 ? base.pointSizeF() : 10;
    font.setPointSizeF(size * 15.0 / 13.0);
    font.setWeight(QFont::DemiBold);
    return font;
}

QFont captionFont(const QFont& base) {
    QFont font = base;
    const double size = base.pointSizeF() > 0 ? base.pointSizeF() : 10;
    font.setPointSizeF(size * 0.85);
    font.setWeight(QFont::DemiBold);
    return font;
}

}  // namespace

const CoachCard::Arrow CoachCard::Arrow::topLeading{Edge::top, Alignment::leading};
const CoachCard::Arrow CoachCard::Arrow::topTrailing{Edge::top, Alignment::trailing};
const CoachCard::Arrow CoachCard::Arrow::bottomTrailing{Edge::bottom, Alignment::trailing};
const CoachCard::Arrow CoachCard::Arrow::bottom{Edge::bottom, Alignment::centre};

QString coachStepLine(Tour::Step step) {
    return QCoreApplication::translate("Tour", "%1 of %2").arg(Tour::raw(step)).arg(Tour::count);
}

QColor CoachCard::blue() { return Appearance::color(Appearance::Token::accent); }

CoachCard::CoachCard(Content content, QWidget* parent) : QWidget(parent), content_(std::move(content)) {
    const QString id = QString("tour-step-%1").arg(Tour::raw(content_.step));
    setObjectName(id);
    setAccessibleName(id);
    setFixedWidth(content_.width);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    // The corners outside the rounded body and the strip beside the pointer stay see-through.
    setAttribute(Qt::WA_TranslucentBackground);

    const bool top = content_.arrow && content_.arrow->edge == Arrow::Edge::top;
    const bool bottom = content_.arrow && content_.arrow->edge == Arrow::Edge::bottom;
    auto* layout = new QVBoxLayout(this);
    // The pointer is painted inside the widget, so its side gets 14 + 10 = 24 of margin while the
    // other sides keep 14. Without the extra the rows would run into the triangle.
    layout->setContentsMargins(inner, inner + (top ? pointerHeight : 0), inner, inner + (bottom ? pointerHeight : 0));
    layout->setSpacing(rowSpacing);

    stepLine_ = new QLabel;
    stepLine_->setFont(captionFont(font()));
    paintWhite(stepLine_, 191);
    layout->addWidget(stepLine_);

    text_ = new QLabel;
    text_->setObjectName("tour-line");
    text_->setAccessibleName("tour-line");
    text_->setTextFormat(Qt::PlainText);
    text_->setWordWrap(true);
    text_->setFont(lineFont(font()));
    paintWhite(text_, 255);
    layout->addWidget(text_);

    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    if (content_.onSkip) {
        skip_ = new QPushButton;
        skip_->setObjectName("tour-skip");
        skip_->setAccessibleName("tour-skip");
        skip_->setFlat(true);
        // Inside a dialog a push button becomes the default one; Return there
        // belongs to the dialog's own action, never to skipping the tour.
        skip_->setAutoDefault(false);
        skip_->setDefault(false);
        skip_->setCursor(Qt::PointingHandCursor);
        skip_->setStyleSheet("QPushButton { border: none; padding: 0; background: transparent;"
                             " color: rgba(255, 255, 255, 224); }");
        connect(skip_, &QPushButton::clicked, this, [this] { content_.onSkip(); });
        row->addWidget(skip_);
        if (content_.escapeSkips) {
            auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
            connect(escape, &QShortcut::activated, skip_, &QPushButton::click);
        }
    }
    row->addStretch(1);
    row->addSpacing(8);
    if (content_.nextTitle && content_.onNext) {
        next_ = new CoachButtonLabel(*content_.nextTitle, true);
        next_->setObjectName("tour-next");
        next_->setAccessibleName("tour-next");
        connect(next_, &QAbstractButton::clicked, this, [this] { content_.onNext(); });
        row->addWidget(next_);
        std::vector<QKeySequence> keys{content_.nextKey};
        // The main Return key and the keypad's Enter are separate key codes in Qt, so a card that
        // goes on with Return gets a shortcut for both; another nextKey stands alone.
        if (content_.nextKey == QKeySequence(Qt::Key_Return)) keys.push_back(QKeySequence(Qt::Key_Enter));
        for (const QKeySequence& key : keys) {
            auto* shortcut = new QShortcut(key, this);
            connect(shortcut, &QShortcut::activated, next_, &QAbstractButton::click);
        }
    }
    layout->addLayout(row);

    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setColor(QColor(0, 0, 0, 56));
    shadow->setBlurRadius(18);
    shadow->setOffset(0, 4);
    setGraphicsEffect(shadow);

    // Both calls need the labels and the layout made above, as each ends in fitHeight. retranslate
    // fills the step line and Skip, which have no words until then.
    setText(content_.text);
    retranslate();
}

// A card destroyed while shown must still leave TourProbe: once the QWidget destructor runs, the
// hideEvent of this class is no longer called.
CoachCard::~CoachCard() { setCounted(false); }

// Step 2 gives "2", or "2-sheet" with escapeSkips off. Adding and removing must use the same
// string, which holds because step and escapeSkips stay as constructed.
std::string CoachCard::probe() const {
    return std::to_string(Tour::raw(content_.step)) + (content_.escapeSkips ? "" : "-sheet");
}

void CoachCard::setText(const QString& text) {
    content_.text = text;
    text_->setText(text);
    fitHeight();
}

// The width is fixed, so the height follows from the words: a layout that
// places the card by its size hint alone never cuts the text. A label that
// never had words has no height for a width; the hint holds then.
void CoachCard::fitHeight() {
    if (!layout()) return;
    const int height = layout()->hasHeightForWidth() ? layout()->heightForWidth(content_.width) : -1;
    setFixedHeight(height > 0 ? height : layout()->sizeHint().height());
}

// Leading and trailing follow the reading direction. With a width of 260, fromLeft is 10 + 20 / 2
// = 20: a leading pointer has its tip at 20 when reading left to right and at 240 when reading
// right to left, a trailing one the other way round. Without an arrow the middle is returned.
int CoachCard::pointerTipX() const {
    if (!content_.arrow || content_.arrow->alignment == Arrow::Alignment::centre) return width() / 2;
    const bool leading = content_.arrow->alignment == Arrow::Alignment::leading;
    const int fromLeft = pointerInset + pointerWidth / 2;
    return leading != isRightToLeft() ? fromLeft : width() - fromLeft;
}

void CoachCard::retranslate() {
    stepLine_->setText(coachStepLine(content_.step));
    if (skip_) skip_->setText(QCoreApplication::translate("Tour", "Skip Tour"));
    fitHeight();
}

void CoachCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(blue());
    QRectF body = rect();
    if (content_.arrow) {
        const bool up = content_.arrow->edge == Arrow::Edge::top;
        const double tip = pointerTipX();
        // The triangle's base touches the body: at a height of 100 with the arrow below, the
        // triangle spans 90 to 100 and the body 0 to 90.
        const QRectF triangle(tip - pointerWidth / 2.0, up ? 0 : height() - pointerHeight, pointerWidth, pointerHeight);
        painter.drawPath(Pointer{up}.path(triangle));
        body.adjust(0, up ? pointerHeight : 0, 0, up ? 0 : -pointerHeight);
    }
    painter.drawRoundedRect(body, cornerRadius, cornerRadius);
}

void CoachCard::setCounted(bool counted) {
    // A hide is followed by another call from the destructor; the flag ensures that one add is
    // matched by one remove.
    if (counted_ == counted) return;
    counted_ = counted;
    if (counted)
        TourProbe::add(probe());
    else
        TourProbe::remove(probe());
}

void CoachCard::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    setCounted(true);
}

void CoachCard::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    setCounted(false);
}

void CoachCard::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) retranslate();
    // New font metrics change how the text wraps, and with it the height that the fixed width
    // needs.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) fitHeight();
}

}  // namespace quirewell
