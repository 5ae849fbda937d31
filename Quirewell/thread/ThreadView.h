#pragma once
// ThreadView: the transcript of the open conversation. Only the rows on screen
// are laid out; each row's height is measured once per width and kept, and
// the scroll position is a row and an offset into it, so measuring rows never
// moves what is shown. A thread opens at its newest message (the tour's
// sample at its first); a new version of the same conversation and range
// start keeps the top row. The current find match is centred 50 ms after the
// find state asks for it.
//
// Main thread only.

#include <QAbstractScrollArea>
#include <QMenu>
#include <QTimer>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Quirewell/model/ThreadItem.h"
#include "Quirewell/thread/TranscriptRow.h"
#include "core/library/MessageThread.h"

namespace quirewell {

class ThreadFind;

class ThreadView : public QAbstractScrollArea {
    Q_OBJECT
public:
    // The words are those of the interface; they outlive the view.
    ThreadView(ThreadFind* find, const ExportText& words, QWidget* parent = nullptr);

    // Shows a thread and its rows; `isSample` opens it at the top.
    void showThread(std::shared_ptr<const MessageThread> thread, std::vector<ThreadItem> items, bool isSample);

    // For tests and the benchmark.
    int topRow() const { return top_; }
    int rowCount() const { return int(items_.size()); }
    // The row's rectangle in the viewport, when it is on screen.
    std::optional<QRect> rowRect(int row);
    std::optional<int> rowOf(const std::string& rowID) const;
    // Lays out the row as it is shown now.
    std::unique_ptr<TranscriptRow> rowAt(int row);
    int rowsLaidOut() const { return laidOut_; }
    void scrollToEnd();
    void scrollBy(int pixels);
    void centre(int row);
    bool isEmptyThread() const;
    // The row's context menu: Copy, Copy Time, and one entry per file on this computer.
    void fillMenu(QMenu& menu, int row);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void changeEvent(QEvent* event) override;

private:
    struct Located {
        int row = -1;
        TranscriptRow::Hit hit;
        const TranscriptRow* laid = nullptr;
    };

    const TranscriptRow& laidOut(int row);
    int heightOf(int row);
    Located locate(QPoint point);
    void normalise();
    void clampToEnd();
    void syncScrollBar();
    void relayOut();
    void repaintRows();
    void findChanged();
    void scheduleFindScroll();
    void thumbnailReady(const QString& guid);
    void showMenu(const Located& located, QPoint globalPos);
    void openAttachment(const Located& located);

    ThreadFind* find_;
    const ExportText& words_;
    std::shared_ptr<const MessageThread> thread_;
    std::vector<ThreadItem> items_;
    std::vector<int> heights_;  // -1 until measured at the current width
    std::map<int, std::unique_ptr<TranscriptRow>> rows_;  // laid out, on screen
    std::string identity_;
    bool isSample_ = false;
    int width_ = 0;
    int top_ = 0;     // the row at the top of the viewport
    int offset_ = 0;  // pixels of the top row above the viewport; negative in the top padding
    bool syncing_ = false;
    int laidOut_ = 0;
    TranscriptRow::Fonts fonts_;
};

}  // namespace quirewell
