#pragma once
// The footer under the conversation list: how far back the history on this
// computer reaches, and "Missing some?" with the help popover. Empty for the
// tour's sample and when no conversation has a first date.

#include <QWidget>

class QBoxLayout;
class QPushButton;

namespace quirewell {

class AppModel;
class Label;

class HistoryFooter : public QWidget {
    Q_OBJECT
public:
    explicit HistoryFooter(AppModel& model, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void placeLink();
    AppModel& model_;
    QBoxLayout* row_;
    Label* text_;
    QPushButton* help_;
};

// A flat button in the link colour.
QPushButton* makeLinkButton(const QString& title, QWidget* parent = nullptr);

}  // namespace quirewell
