/*
 * Draws a conversation as a column of rows of unequal height without measuring them all. The
 * position is the pair top_ and offset_; code that moves it goes through normalise or clampToEnd,
 * then syncScrollBar, then asks for a repaint. heightOf measures a row on demand by way of
 * laidOut, which builds it into rows_, and painting drops the rows that have left the screen.
 * Painting, hit testing and rowRect all walk down from top_ starting at y = -offset_, so they
 * agree on where a row lies. Clicks and menus start from locate.
 */
#include "Quirewell/thread/ThreadView.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QHelpEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>

#include "Quirewell/model/ThreadFind.h"
#include "Quirewell/shared/Appearance.h"
#include "Quirewell/shared/PlainText.h"
#include "Quirewell/shared/Workspace.h"
#include "Quirewell/thread/AttachmentOpener.h"
#include "Quirewell/thread/Thumbnails.h"
#include "Quirewell/thread/TranscriptTexts.h"

namespace quirewell {

namespace {

// The top padding exists only as a negative offset_ at row 0; the other two are added to row
// heights by heightOf.
constexpr int topPadding = 16, bottomPadding = 16, rowSpacing = 2;

QString tr(const char* text) { return QCoreApplication::translate("Transcript", text); }

// Another conversation or another range start shows the thread afresh.
std::string identityOf(const MessageThread& thread) {
    // Conversation "7" from second 1700000000 gives "7|1700000000", and without a start "7|0".
    return thread.conversation.id + "|" + (thread.range.start ? std::to_string(thread.range.start->unixSeconds()) : "0");
}

}  // namespace

ThreadView::ThreadView(ThreadFind* find, const ExportText& words, QWidget* parent)
    : QAbstractScrollArea(parent), find_(find), words_(words) {
    setObjectName("threadView");
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(true);
    viewport()->setBackgroundRole(QPalette::Base);
    setFocusPolicy(Qt::StrongFocus);
    fonts_ = TranscriptRow::Fonts::from(font());
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        // The bar counts rows, not pixels. syncScrollBar moves it too, and syncing_ keeps that
        // from coming back here and throwing away the offset within the row.
        if (syncing_ || items_.empty()) return;
        top_ = std::clamp(value, 0, int(items_.size()) - 1);
        offset_ = top_ == 0 ? -topPadding : 0;
        clampToEnd();
        syncScrollBar();
        viewport()->update();
    });
    if (find_) {
        for (auto signal : {&ThreadFind::matchesChanged, &ThreadFind::currentChanged, &ThreadFind::isShownChanged})
            connect(find_, signal, this, &ThreadView::findChanged);
        connect(find_, &ThreadFind::scrollRequestChanged, this, &ThreadView::scheduleFindScroll);
    }
    connect(&Thumbnails::shared(), &Thumbnails::ready, this, &ThreadView::thumbnailReady);
    connect(&Appearance::shared(), &Appearance::changed, this, &ThreadView::repaintRows);
}

// A thread with the same identity keeps its top row by ID, since its index may have moved;
// otherwise the view starts at the end, or at the top for a sample. Items must come with a thread,
// as laidOut dereferences thread_.
void ThreadView::showThread(std::shared_ptr<const MessageThread> thread, std::vector<ThreadItem> items, bool isSample) {
    const std::string identity = thread ? identityOf(*thread) : std::string();
    const bool afresh = identity != identity_ || isSample != isSample_ || !thread_;
    std::optional<std::string> keptRow;
    // Must be read before items_ is replaced below.
    if (!afresh && top_ < int(items_.size())) keptRow = items_[size_t(top_)].id();
    const int keptOffset = offset_;

    thread_ = std::move(thread);
    items_ = std::move(items);
    identity_ = identity;
    isSample_ = isSample;
    // Heights and laid-out rows are keyed by index, so entries of the old list would describe
    // other rows.
    heights_.assign(items_.size(), -1);
    rows_.clear();
    Thumbnails::shared().retryFailures();

    if (afresh) {
        if (isSample_) {
            top_ = 0;
            offset_ = -topPadding;
            clampToEnd();
        } else {
            scrollToEnd();
        }
        if (find_ && find_->currentID()) scheduleFindScroll();
    } else {
        const std::optional<int> row = keptRow ? rowOf(*keptRow) : std::nullopt;
        // If the kept row is gone, the old index is used, cut to the new length: index 40 in a
        // list of 30 becomes 29.
        top_ = row ? *row : std::min(top_, std::max(0, int(items_.size()) - 1));
        offset_ = keptOffset;
        normalise();
    }
    syncScrollBar();
    viewport()->update();
}

bool ThreadView::isEmptyThread() const { return !thread_ || thread_->messages.empty(); }

// Builds the row on first use and records its height. The reference holds until the row is erased
// from rows_, which painting, relayOut, repaintRows, thumbnailReady and showThread do.
const TranscriptRow& ThreadView::laidOut(int row) {
    auto found = rows_.find(row);
    if (found == rows_.end()) {
        auto made = std::make_unique<TranscriptRow>(items_[size_t(row)], *thread_, width_, fonts_, words_, find_);
        ++laidOut_;
        heights_[size_t(row)] = made->height();
        found = rows_.emplace(row, std::move(made)).first;
    }
    return *found->second;
}

// Gives the caller a row of its own, leaving rows_, heights_ and the layout count alone; null when
// the index is out of range.
std::unique_ptr<TranscriptRow> ThreadView::rowAt(int row) {
    if (row < 0 || row >= int(items_.size())) return nullptr;
    return std::make_unique<TranscriptRow>(items_[size_t(row)], *thread_, width_, fonts_, words_, find_);
}

// Includes the gap below the row: a row 48 high counts as 50, or as 64 when it is the last.
int ThreadView::heightOf(int row) {
    int& height = heights_[size_t(row)];
    if (height < 0) height = laidOut(row).height();
    const bool last = row == int(items_.size()) - 1;
    return height + (last ? bottomPadding : rowSpacing);
}

// Turns any offset into one that lies inside the top row. With counted heights of 50, row 3 at
// offset 120 becomes row 5 at 20, and row 3 at -30 becomes row 2 at 20. Only row 0 may keep a
// negative offset, down to the top padding.
void ThreadView::normalise() {
    if (items_.empty()) {
        top_ = 0;
        offset_ = 0;
        return;
    }
    top_ = std::clamp(top_, 0, int(items_.size()) - 1);
    while (offset_ < 0 && top_ > 0) offset_ += heightOf(--top_);
    while (top_ < int(items_.size()) - 1 && offset_ >= heightOf(top_)) offset_ -= heightOf(top_++);
    if (top_ == 0) offset_ = std::max(offset_, -topPadding);
    clampToEnd();
}

// Pulls the content down when it ends above the bottom of the view. If 450 pixels remain below the
// top edge in a view of 600, the offset drops by 150 and rows above are taken in until it is no
// longer negative.
void ThreadView::clampToEnd() {
    if (items_.empty()) return;
    const int viewHeight = viewport()->height();
    int below = heightOf(top_) - offset_;
    // Stops once the view is filled, so rows further down are not measured.
    for (int row = top_ + 1; row < int(items_.size()) && below < viewHeight; ++row) below += heightOf(row);
    if (below >= viewHeight) return;
    offset_ -= viewHeight - below;
    while (offset_ < 0 && top_ > 0) offset_ += heightOf(--top_);
    // A thread shorter than the view runs out of rows above; this rests it at the top, under its
    // padding.
    if (top_ == 0) offset_ = std::max(offset_, -topPadding);
}

void ThreadView::scrollToEnd() {
    if (items_.empty()) return;
    top_ = int(items_.size()) - 1;
    // Starts with the last row at the top edge and lets clampToEnd fill upwards: a last row of 64
    // in a view of 600 leaves 536 pixels, covered by eleven rows of 50 with an offset of 14.
    offset_ = 0;
    clampToEnd();
    syncScrollBar();
    viewport()->update();
}

void ThreadView::scrollBy(int pixels) {
    if (items_.empty()) return;
    offset_ += pixels;
    normalise();
    syncScrollBar();
    viewport()->update();
}

void ThreadView::centre(int row) {
    if (row < 0 || row >= int(items_.size())) return;
    top_ = row;
    // A counted height of 100 in a view of 600 gives -250, which puts the row's top 250 pixels
    // down; normalise then finds the row that belongs at the top edge.
    offset_ = heightOf(row) / 2 - viewport()->height() / 2;
    normalise();
    syncScrollBar();
    viewport()->update();
}

void ThreadView::syncScrollBar() {
    // setRange and setValue can both emit valueChanged.
    syncing_ = true;
    QScrollBar* bar = verticalScrollBar();
    const int rows = int(items_.size());
    // A page is estimated at 60 pixels a row, since true heights would mean measuring: a view of
    // 600 gives 10.
    const int visible = std::max(1, viewport()->height() / 60);
    // The content fits when the first row shows its top and the view is filled to its end.
    bool fits = rows == 0;
    if (!fits && top_ == 0 && offset_ <= -topPadding) {
        int total = topPadding;
        // Stops at the first row that overflows, so a long thread costs about a screenful of
        // measuring.
        for (int row = 0; row < rows && total <= viewport()->height(); ++row) total += heightOf(row);
        fits = total <= viewport()->height();
    }
    // An empty range hides the bar under the as-needed policy.
    bar->setRange(0, fits ? 0 : std::max(0, rows - 1));
    bar->setPageStep(visible);
    bar->setSingleStep(1);
    bar->setValue(top_);
    syncing_ = false;
}

// For a new width or font, either of which makes every measured height wrong. The top row and its
// offset are kept, then brought back into range.
void ThreadView::relayOut() {
    width_ = viewport()->width();
    std::fill(heights_.begin(), heights_.end(), -1);
    rows_.clear();
    normalise();
    syncScrollBar();
}

// Keeps heights_, so it suits only changes that leave heights as they are, such as colours.
void ThreadView::repaintRows() {
    rows_.clear();
    viewport()->update();
}

void ThreadView::findChanged() {
    // Highlights change colours, never heights: only the rows on screen are made again.
    repaintRows();
}

void ThreadView::scheduleFindScroll() {
    QTimer::singleShot(50, this, [this] {
        // The match is read when the timer fires, so several requests in a row all end at the
        // latest one. One that has no row here moves nothing.
        if (!find_ || !find_->currentID()) return;
        if (const auto row = rowOf(ThreadItem::messageRowID(*find_->currentID()))) centre(*row);
    });
}

void ThreadView::thumbnailReady(const QString& guid) {
    const std::string key = guid.toStdString();
    bool touched = false;
    for (auto it = rows_.begin(); it != rows_.end();) {
        const Message* m = it->second->message();
        const bool holds = m && std::any_of(m->attachments.begin(), m->attachments.end(),
                                            [&](const Attachment& a) { return a.guid == key; });
        if (holds) {
            // The row may be of another height now that its picture or length has arrived, so it
            // is measured again.
            heights_[size_t(it->first)] = -1;
            it = rows_.erase(it);
            touched = true;
        } else {
            ++it;
        }
    }
    if (touched) {
        normalise();
        syncScrollBar();
        viewport()->update();
    }
}

std::optional<int> ThreadView::rowOf(const std::string& rowID) const {
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].id() == rowID) return int(i);
    return std::nullopt;
}

std::optional<QRect> ThreadView::rowRect(int row) {
    int y = -offset_;
    for (int r = top_; r < int(items_.size()) && y < viewport()->height(); ++r) {
        const int h = heightOf(r);
        // Uses the bare height, leaving out the spacing or bottom padding that h contains.
        if (r == row) return QRect(0, y, width_, heights_[size_t(r)]);
        y += h;
    }
    return std::nullopt;
}

void ThreadView::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    if (!thread_ || items_.empty()) return;
    // Catches a width that no resize event has brought in yet, before rows are drawn at the old
    // one.
    if (width_ != viewport()->width()) relayOut();
    int y = -offset_;
    int row = top_;
    for (; row < int(items_.size()) && y < viewport()->height(); ++row) {
        laidOut(row).paint(painter, QPointF(0, y));
        y += heightOf(row);
    }
    // Keep only what is on screen laid out.
    for (auto it = rows_.begin(); it != rows_.end();)
        it = (it->first < top_ || it->first >= row) ? rows_.erase(it) : std::next(it);
}

void ThreadView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    if (width_ != viewport()->width()) relayOut();
    else {
        // The heights still hold, but a taller view may now reach past the last row.
        normalise();
        syncScrollBar();
    }
}

void ThreadView::wheelEvent(QWheelEvent* event) {
    int pixels = -event->pixelDelta().y();
    // Used when the device reports no pixels: one notch of 120 at 3 lines moves 60 pixels.
    if (pixels == 0) pixels = -event->angleDelta().y() * 20 * QApplication::wheelScrollLines() / 120;
    scrollBy(pixels);
    event->accept();
}

void ThreadView::keyPressEvent(QKeyEvent* event) {
    // Leaves 40 pixels of the previous page in sight: a view of 600 moves by 560.
    const int page = std::max(40, viewport()->height() - 40);
    switch (event->key()) {
    case Qt::Key_Up: scrollBy(-40); break;
    case Qt::Key_Down: scrollBy(40); break;
    case Qt::Key_PageUp: scrollBy(-page); break;
    case Qt::Key_PageDown:
    case Qt::Key_Space: scrollBy(page); break;
    case Qt::Key_Home:
        top_ = 0;
        offset_ = -topPadding;
        normalise();
        syncScrollBar();
        viewport()->update();
        break;
    case Qt::Key_End: scrollToEnd(); break;
    // Returns before accept, so the base class decides what becomes of the key.
    default: QAbstractScrollArea::keyPressEvent(event); return;
    }
    event->accept();
}

// The base class calls this when the bar moves; the valueChanged handler does that work here.
void ThreadView::scrollContentsBy(int, int) {}

void ThreadView::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) {
        fonts_ = TranscriptRow::Fonts::from(font());
        relayOut();
        viewport()->update();
    }
    QAbstractScrollArea::changeEvent(event);
}

// Takes a point in viewport coordinates. The gap below a row belongs to that row. The laid pointer
// is into rows_, so use the result before anything can drop rows.
ThreadView::Located ThreadView::locate(QPoint point) {
    Located located;
    if (!thread_) return located;
    int y = -offset_;
    for (int row = top_; row < int(items_.size()) && y < viewport()->height(); ++row) {
        const int h = heightOf(row);
        if (point.y() >= y && point.y() < y + h) {
            located.row = row;
            located.laid = &laidOut(row);
            located.hit = located.laid->hitTest(QPointF(point.x(), point.y() - y));
            return located;
        }
        y += h;
    }
    return located;
}

bool ThreadView::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const Located located = locate(help->pos());
        const QString text = located.laid ? located.laid->tooltip(located.hit) : QString();
        if (text.isEmpty()) QToolTip::hideText();
        else QToolTip::showText(help->globalPos(), PlainText::tooltip(text), viewport());
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void ThreadView::mousePressEvent(QMouseEvent* event) {
    setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mousePressEvent(event);
    const Located located = locate(event->position().toPoint());
    // Links and file rows act on one click, a link first; a tile waits for the double click.
    if (!located.hit.link.isEmpty()) Workspace::open(located.hit.link);
    else if (located.hit.part == TranscriptRow::Part::fileRow) openAttachment(located);
}

void ThreadView::mouseDoubleClickEvent(QMouseEvent* event) {
    const Located located = locate(event->position().toPoint());
    if (event->button() == Qt::LeftButton && located.hit.part == TranscriptRow::Part::tile) openAttachment(located);
}

void ThreadView::openAttachment(const Located& located) {
    const Message* m = located.laid ? located.laid->message() : nullptr;
    if (!m || located.hit.attachment < 0 || located.hit.attachment >= int(m->attachments.size())) return;
    AttachmentOpener::open(m->attachments[size_t(located.hit.attachment)]);
}

void ThreadView::contextMenuEvent(QContextMenuEvent* event) {
    const Located located = locate(viewport()->mapFrom(this, event->pos()));
    if (located.laid && located.laid->message()) showMenu(located, event->globalPos());
}

void ThreadView::showMenu(const Located& located, QPoint globalPos) {
    QMenu menu(this);
    // exec runs its own event loop, in which the row behind located may be dropped, so the menu is
    // filled beforehand and located is not used afterwards.
    fillMenu(menu, located.row);
    menu.exec(globalPos);
}

void ThreadView::fillMenu(QMenu& menu, int row) {
    if (row < 0 || row >= int(items_.size()) || items_[size_t(row)].kind != ThreadItem::Kind::message) return;
    // The actions capture their own values, never references into items_, which showThread can
    // replace while the menu is open.
    const Message message = *items_[size_t(row)].message;
    menu.setObjectName("messageMenu");
    if (!message.text.empty())
        menu.addAction(tr("Copy"), [text = PlainText::fromUtf8(message.text)] { QApplication::clipboard()->setText(text); });
    menu.addAction(tr("Copy Time"), [time = TranscriptTexts::exactTime(message)] { QApplication::clipboard()->setText(time); });
    for (const Attachment& attachment : message.attachments) {
        if (!attachment.isAvailable) continue;
        const std::optional<std::string> path = attachment.readablePath();
        menu.addAction(PlainText::menuTitle(tr("Show %1 in the File Manager").arg(PlainText::fromUtf8(attachment.name))),
                       [path] {
                           if (path) Workspace::reveal(QString::fromStdString(*path));
                       });
    }
}

}  // namespace quirewell
