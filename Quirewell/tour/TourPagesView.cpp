/*
 * Draws the pages step: a blue header with the layout switch, Skip Tour and Next, a caption, and a
 * strip of page images that scrolls sideways. Buttons and keys only call the tour; its changed()
 * signal runs refresh(), which reads the tour's state back into the header and caption and lets
 * fillStrip() rebuild the strip when its content differs. sizeStrip() then fits the items to the
 * viewport's height, and does so again on each resize. The view also reports to TourProbe while it
 * is shown.
 */
#include "Quirewell/tour/TourPagesView.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "Quirewell/shared/Appearance.h"
#include "Quirewell/shared/Label.h"
#include "Quirewell/shared/Spinner.h"
#include "Quirewell/shared/ScreenFormats.h"
#include "Quirewell/tour/CoachButtonLabel.h"
#include "Quirewell/tour/CoachCard.h"
#include "Quirewell/tour/Tour.h"
#include "Quirewell/tour/TourProbe.h"

namespace quirewell {

namespace {

constexpr int headerMaximumWidth = 980;
constexpr int stripMargin = 22;
// Pages are not made smaller than this, however low the window is.
constexpr int smallestPage = 240;

// The grey behind document pages.
QColor underPage() {
    // Read at each paint, so the repaint that follows a change of appearance picks up the new
    // colour.
    return Appearance::shared().scheme() == Appearance::Scheme::dark ? QColor(0x17, 0x17, 0x19)
                                                                     : QColor(0xc9, 0xc9, 0xce);
}

void castShadow(QWidget* widget, int alpha, double blur, double down) {
    auto* shadow = new QGraphicsDropShadowEffect(widget);
    shadow->setColor(QColor(0, 0, 0, alpha));
    shadow->setBlurRadius(blur);
    shadow->setOffset(0, down);
    // The widget takes ownership of the effect and deletes one set earlier.
    widget->setGraphicsEffect(shadow);
}

void paintWhite(QWidget* widget, int alpha) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, QColor(255, 255, 255, alpha));
    widget->setPalette(palette);
}

// The blue card behind the header's row.
class HeaderCard : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(CoachCard::blue());
        painter.drawRoundedRect(QRectF(rect()), 12, 12);
    }
};

// The dark capsule the Book and Record buttons sit on.
class SwitchCapsule : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 31));
        // A radius of half the height makes both ends full half circles.
        painter.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    }
};

// One page image, drawn at the strip's page height.
class PageImage : public QWidget {
public:
    explicit PageImage(const TourPage& page) : image_(page.image) {
        const QString name = QCoreApplication::translate("Tour", "Page %1").arg(page.id);
        setObjectName(QString("tour-page-%1").arg(page.id));
        setAccessibleName(name);
        castShadow(this, 71, 24, 5);
    }
    void setPageHeight(int height) {
        // An image 1159 by 1500 has ratio 0.773, so at height 556 the widget is 430 wide. The
        // constant stands in when the image is empty, and avoids a division by zero.
        const double ratio = image_.height() > 0 ? double(image_.width()) / image_.height() : 0.77;
        setFixedSize(int(std::lround(height * ratio)), height);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        // The smooth scaling is done once per size and kept. Sizes are compared in device pixels:
        // a widget of 430 by 556 on a screen with ratio 2 needs a pixmap of 860 by 1112, so moving
        // to a screen with another ratio also scales again. Setting the ratio on the pixmap makes
        // it draw at the widget's own size.
        if (scaled_.size() != size() * devicePixelRatioF()) {
            scaled_ = QPixmap::fromImage(
                image_.scaled(size() * devicePixelRatioF(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
            scaled_.setDevicePixelRatio(devicePixelRatioF());
        }
        QPainter painter(this);
        painter.drawPixmap(0, 0, scaled_);
    }

private:
    QImage image_;
    QPixmap scaled_;
};

// Holds the first page's place while the pages are made, or says they could not be.
class WaitingBox : public QWidget {
public:
    explicit WaitingBox(bool failed) {
        setObjectName(failed ? "tourPagesFailed" : "tourPagesWaiting");
        auto* layout = new QVBoxLayout(this);
        if (failed) {
            auto* text = new Label(QCoreApplication::translate("Tour", "The pages couldn't be made."), Label::Style::callout,
                                   Label::Tone::secondary);
            text->setAlignment(Qt::AlignCenter);
            text->setWordWrap(true);
            layout->addWidget(text, 0, Qt::AlignCenter);
        } else {
            layout->addWidget(new Spinner(16), 0, Qt::AlignCenter);
        }
    }
    // The same proportion as PageImage's fallback: at height 556 the box is 428 wide.
    void setPageHeight(int height) { setFixedSize(int(std::lround(height * 0.77)), height); }
};

bool samePages(const std::vector<TourPage>& a, const std::vector<TourPage>& b) {
    // Copies of a QImage share a cache key, so this compares whole images without reading pixels.
    // The form of std::equal with both ends also treats lists of different length as unequal.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const TourPage& x, const TourPage& y) {
        return x.id == y.id && x.image.cacheKey() == y.image.cacheKey();
    });
}

}  // namespace

TourPagesView::TourPagesView(Tour& tour, QWidget* parent) : QWidget(parent), tour_(tour) {
    setObjectName("tourPages");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* headerRow = new QHBoxLayout;
    headerRow->setContentsMargins(20, 14, 20, 0);
    headerRow->addStretch(1);
    // The stretch of 100 against 1 on each side gives the header nearly the whole row until it
    // reaches its maximum width; the two sides then share the rest and keep it centred. With 1100
    // to fill, the header takes 980 and each side 60.
    headerRow->addWidget(makeHeader(), 100);
    headerRow->addStretch(1);
    layout->addLayout(headerRow);

    caption_ = new Label({}, Label::Style::callout, Label::Tone::secondary);
    caption_->setObjectName("tourCaption");
    caption_->setAlignment(Qt::AlignHCenter);
    caption_->setContentsMargins(0, 10, 0, 0);
    layout->addWidget(caption_);

    strip_ = new QScrollArea;
    strip_->setObjectName("tour-pages");
    strip_->setAccessibleName("tour-pages");
    strip_->setFrameShape(QFrame::NoFrame);
    // The bar is always there, so its coming and going cannot change the viewport's height, from
    // which the page height is taken.
    strip_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    strip_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The row fills the viewport when its pages are narrower, which lets its stretches centre
    // them, and grows past it when they are wider.
    strip_->setWidgetResizable(true);
    strip_->viewport()->setAutoFillBackground(false);
    strip_->viewport()->installEventFilter(this);
    row_ = new QWidget;
    row_->setAutoFillBackground(false);
    // The row gets its layout before setWidget(), because a resize of the watched viewport runs
    // sizeStrip(), which walks that layout.
    auto* rowLayout = new QHBoxLayout(row_);
    rowLayout->setContentsMargins(28, stripMargin, 28, stripMargin);
    rowLayout->setSpacing(26);
    strip_->setWidget(row_);
    layout->addSpacing(12);
    layout->addWidget(strip_, 1);

    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // skip_ and next_ exist by now because makeHeader() ran above. The keys go through click(), so
    // they take the same path as the mouse and do nothing while a button is disabled.
    connect(escape, &QShortcut::activated, skip_, &QPushButton::click);
    // Return and the keypad's Enter are different keys in Qt, so each needs its own shortcut.
    for (auto key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        connect(shortcut, &QShortcut::activated, next_, &QAbstractButton::click);
    }
    connect(&tour_, &Tour::changed, this, &TourPagesView::refresh);
    connect(&Appearance::shared(), &Appearance::changed, this, qOverload<>(&QWidget::update));
    // Signals report later changes only; this first call fills the view with the tour's present
    // state.
    refresh();
}

// A view destroyed while visible gets no hideEvent() of this class any more, so its count is taken
// back here.
TourPagesView::~TourPagesView() { setCounted(false); }

QWidget* TourPagesView::makeHeader() {
    auto* card = new HeaderCard;
    card->setObjectName("tour-step-3");
    card->setAccessibleName("tour-step-3");
    card->setMaximumWidth(headerMaximumWidth);
    castShadow(card, 46, 16, 3);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(14);

    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    auto* stepLine = new QLabel(coachStepLine(Tour::Step::pages));
    QFont caption = stepLine->font();
    // pointSizeF() is -1 for a font set in pixels; 10 is used then, which gives 8.5 here.
    caption.setPointSizeF((caption.pointSizeF() > 0 ? caption.pointSizeF() : 10) * 0.85);
    caption.setWeight(QFont::DemiBold);
    stepLine->setFont(caption);
    paintWhite(stepLine, 191);
    column->addWidget(stepLine);
    line_ = new QLabel;
    line_->setObjectName("tour-line");
    line_->setAccessibleName("tour-line");
    line_->setTextFormat(Qt::PlainText);
    line_->setWordWrap(true);
    QFont lineFont = line_->font();
    lineFont.setPointSizeF((lineFont.pointSizeF() > 0 ? lineFont.pointSizeF() : 10) * 15.0 / 13.0);
    lineFont.setWeight(QFont::DemiBold);
    line_->setFont(lineFont);
    // Room for two lines of the final font, which is why size and weight are set first: a line
    // spacing of 18 gives 38.
    line_->setMaximumHeight(QFontMetrics(lineFont).lineSpacing() * 2 + 2);
    // The label's own width is ignored, so a long sentence wraps in the column's space and does
    // not push the header wider.
    line_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    paintWhite(line_, 255);
    column->addWidget(line_);
    row->addLayout(column, 1);
    row->addSpacing(12);

    auto* capsule = new SwitchCapsule;
    auto* switchRow = new QHBoxLayout(capsule);
    switchRow->setContentsMargins(3, 3, 3, 3);
    switchRow->setSpacing(4);
    book_ = new CoachButtonLabel(QCoreApplication::translate("Tour", "Book"), true);
    book_->setObjectName("tour-book");
    book_->setAccessibleName("tour-book");
    record_ = new CoachButtonLabel(QCoreApplication::translate("Tour", "Record"), false);
    record_->setObjectName("tour-record");
    record_->setAccessibleName("tour-record");
    // The buttons do not select themselves; refresh() sets both from tour_.shown(), so the switch
    // cannot disagree with the tour.
    connect(book_, &QAbstractButton::clicked, this, [this] { tour_.show(ExportLayout::book); });
    connect(record_, &QAbstractButton::clicked, this, [this] { tour_.show(ExportLayout::record); });
    switchRow->addWidget(book_);
    switchRow->addWidget(record_);
    row->addWidget(capsule, 0, Qt::AlignVCenter);

    skip_ = new QPushButton(QCoreApplication::translate("Tour", "Skip Tour"));
    skip_->setObjectName("tour-skip");
    skip_->setAccessibleName("tour-skip");
    skip_->setFlat(true);
    skip_->setCursor(Qt::PointingHandCursor);
    skip_->setStyleSheet("QPushButton { border: none; padding: 0; background: transparent;"
                         " color: rgba(255, 255, 255, 224); }");
    connect(skip_, &QPushButton::clicked, this, [this] { tour_.end(); });
    row->addWidget(skip_, 0, Qt::AlignVCenter);

    next_ = new CoachButtonLabel(QCoreApplication::translate("Tour", "Next"), true);
    next_->setObjectName("tour-next");
    next_->setAccessibleName("tour-next");
    connect(next_, &QAbstractButton::clicked, this, [this] { tour_.next(); });
    row->addWidget(next_, 0, Qt::AlignVCenter);
    return card;
}

QString TourPagesView::caption(int pageCount, int shownPages) {
    // Nothing to scroll to with one page or none; refresh() hides the label when the text is
    // empty.
    if (pageCount < 2) return {};
    const ScreenFormats& formats = ScreenFormats::current();
    // With 12 pages of which 6 are drawn, the text names both numbers; with 4 of 4 it takes the
    // shorter form below.
    if (shownPages < pageCount)
        return QCoreApplication::translate("Tour", "%1 pages · the first %2 shown here · scroll sideways")
            .arg(formats.integer(pageCount), formats.integer(shownPages));
    return QCoreApplication::translate("Tour", "%1 pages · scroll sideways to see them all").arg(formats.integer(pageCount));
}

// A strip 600 high gives 600 - 44 = 556; one 250 high would give 206 and is held at 240.
int TourPagesView::pageHeight(int stripHeight) { return std::max(smallestPage, stripHeight - 2 * stripMargin); }

std::vector<QWidget*> TourPagesView::stripItems() const {
    std::vector<QWidget*> items;
    for (int i = 0; i < row_->layout()->count(); ++i)
        if (QWidget* widget = row_->layout()->itemAt(i)->widget()) items.push_back(widget);
    return items;
}

void TourPagesView::refresh() {
    const bool book = tour_.shown() == ExportLayout::book;
    book_->setSelected(book);
    record_->setSelected(!book);
    line_->setText(book ? QCoreApplication::translate("Tour", "Your Book: bubbles and photos, page by page, as it prints.")
                        : QCoreApplication::translate("Tour", "The Record: every message with its exact time, for lawyers and courts."));
    const QString text = caption(tour_.pageCount(), int(tour_.pages().size()));
    caption_->setText(text);
    caption_->setVisible(!text.isEmpty());
    fillStrip();
}

void TourPagesView::fillStrip() {
    const std::vector<TourPage>& pages = tour_.pages();
    const bool waiting = pages.empty();
    const bool failed = waiting && tour_.shownFailed();
    // changed() also fires for things that do not concern the strip; rebuilding each time would
    // throw the reader back to the first page. The two flags are compared because waiting and
    // failed both have no pages. The last test forces the first build, when the remembered state
    // may already match an empty tour.
    if (samePages(pages, shownPages_) && waiting == shownWaiting_ && failed == shownFailure_ && !stripItems().empty())
        return;
    shownPages_ = pages;
    shownWaiting_ = waiting;
    shownFailure_ = failed;
    auto* layout = static_cast<QHBoxLayout*>(row_->layout());
    // takeAt() hands over the layout item but not its widget, so both are disposed of.
    // deleteLater() keeps the old widget until control returns to the event loop; being out of the
    // layout, it is no longer seen by sizeStrip() or stripItems().
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) widget->deleteLater();
        delete item;
    }
    layout->addStretch(1);
    if (waiting)
        layout->addWidget(new WaitingBox(failed), 0, Qt::AlignVCenter);
    else
        for (const TourPage& page : pages) layout->addWidget(new PageImage(page), 0, Qt::AlignVCenter);
    layout->addStretch(1);
    // New items have no size of their own yet, and no resize event need follow a rebuild.
    sizeStrip();
    strip_->horizontalScrollBar()->setValue(0);
}

void TourPagesView::sizeStrip() {
    const int height = pageHeight(strip_->viewport()->height());
    auto* layout = row_->layout();
    for (int i = 0; i < layout->count(); ++i) {
        // Null for the stretches, and both casts then give null, so those are passed over.
        QWidget* widget = layout->itemAt(i)->widget();
        if (auto* page = dynamic_cast<PageImage*>(widget)) page->setPageHeight(height);
        if (auto* box = dynamic_cast<WaitingBox*>(widget)) box->setPageHeight(height);
    }
}

bool TourPagesView::eventFilter(QObject* watched, QEvent* event) {
    // The viewport can change height while the view does not, for instance when the caption
    // appears or goes, so resizeEvent() alone would miss it.
    if (watched == strip_->viewport() && event->type() == QEvent::Resize) sizeStrip();
    return QWidget::eventFilter(watched, event);
}

void TourPagesView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    sizeStrip();
}

void TourPagesView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Fills the whole view. The strip's viewport and the row paint no background, so this colour
    // also shows between the pages.
    painter.fillRect(rect(), underPage());
}

void TourPagesView::setCounted(bool counted) {
    // Keeps one add() to one remove(). Show and hide events can repeat, and the destructor calls
    // this as well, so a call that changes nothing must not reach the probe.
    if (counted_ == counted) return;
    counted_ = counted;
    if (counted)
        TourProbe::add("3");
    else
        TourProbe::remove("3");
}

void TourPagesView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    setCounted(true);
}

void TourPagesView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    setCounted(false);
}

}  // namespace quirewell
