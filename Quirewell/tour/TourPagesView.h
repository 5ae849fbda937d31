#pragma once
// TourPagesView: step 3 of the tour, in place of the window's screens: a blue
// header card ("3 of 4", a line about the shown layout, the Book and Record
// switch, Skip Tour and Next) over the sample export's pages in a strip that
// scrolls sideways. Escape skips, Return goes on. It keeps no state of its
// own: everything follows the tour. While shown it records the probe "3".

#include <QWidget>

#include <vector>

#include "Quirewell/tour/TourPage.h"

class QLabel;
class QPushButton;
class QScrollArea;

namespace quirewell {

class CoachButtonLabel;
class Label;
class Tour;

class TourPagesView : public QWidget {
    Q_OBJECT
public:
    explicit TourPagesView(Tour& tour, QWidget* parent = nullptr);
    ~TourPagesView() override;

    // The line under the header: none below two pages.
    static QString caption(int pageCount, int shownPages);
    // The page height for a strip of that height.
    static int pageHeight(int stripHeight);

    QLabel* line() const { return line_; }
    Label* captionLabel() const { return caption_; }
    CoachButtonLabel* bookButton() const { return book_; }
    CoachButtonLabel* recordButton() const { return record_; }
    QScrollArea* strip() const { return strip_; }
    // The widgets in the strip: the pages, or the one waiting box.
    std::vector<QWidget*> stripItems() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* makeHeader();
    void refresh();
    void fillStrip();
    void sizeStrip();
    void setCounted(bool counted);

    Tour& tour_;
    QLabel* line_;
    Label* caption_;
    CoachButtonLabel* book_;
    CoachButtonLabel* record_;
    QPushButton* skip_;
    CoachButtonLabel* next_;
    QScrollArea* strip_;
    QWidget* row_;
    std::vector<TourPage> shownPages_;
    bool shownWaiting_ = false;
    bool shownFailure_ = false;
    bool counted_ = false;
};

}  // namespace quirewell
