#pragma once
// The right column of the browser: its toolbar (the open conversation's title
// and subtitle at the leading edge, the date-range menu and Export) and what
// the selection calls for: the batch view, the transcript, a spinner while a
// thread loads, or "Choose a conversation". It also names the window.

#include <QWidget>

class QStackedWidget;
class QToolButton;

namespace quirewell {

class AppModel;
class BatchView;
class Label;
class RangeMenu;
class ShortHistoryBanner;

class DetailPane : public QWidget {
    Q_OBJECT
public:
    enum class Content { batch, transcript, loading, empty };

    explicit DetailPane(AppModel& model, QWidget* parent = nullptr);

    Content content() const { return content_; }
    QString title() const;
    QString subtitle() const;
    QToolButton* exportButton() const { return export_; }
    RangeMenu* rangeMenu() const { return range_; }

    // The strip at the top; the tour's cards float just below it.
    QWidget* toolbar() const { return toolbar_; }

    void refresh();

protected:
    // The pane is made before it is placed in the window, often after its thread arrived.
    void showEvent(QShowEvent* event) override;

private:
    Content contentFor() const;
    void nameWindow();
    AppModel& model_;
    Content content_ = Content::empty;
    Label* title_;
    Label* subtitle_;
    QWidget* toolbar_;
    RangeMenu* range_;
    QToolButton* export_;
    QStackedWidget* stack_;
    BatchView* batch_;
    QWidget* transcript_;
    ShortHistoryBanner* banner_;
    QWidget* loading_;
    QWidget* empty_;
};

}  // namespace quirewell
