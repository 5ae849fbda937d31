#pragma once
// The footer under the conversation list: how far back the history on this
// computer reaches, and "Missing some?" with the help popover. Empty for the
// tour's sample and when no conversation has a first date.

#include <QWidget>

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

private:
    void refresh();
    AppModel& model_;
    Label* text_;
    QPushButton* help_;
};

// A flat button in the link colour.
QPushButton* makeLinkButton(const QString& title, QWidget* parent = nullptr);

}  // namespace quirewell
