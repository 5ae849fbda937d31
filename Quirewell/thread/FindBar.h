#pragma once
// FindBar: the bar along the top of the transcript that finds text in the
// open conversation: the field, where the current match stands, previous and
// next, Done. A view over the model's ThreadFind, which owns the query, the
// matches and the scrolling.

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace quirewell {

class ThreadFind;

class FindBar : public QWidget {
    Q_OBJECT
public:
    explicit FindBar(ThreadFind& find, QWidget* parent = nullptr);

    QLineEdit* field() const { return field_; }
    QString statusText() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    void close();

    ThreadFind& find_;
    QLineEdit* field_;
    QLabel* status_;
    QToolButton* previous_;
    QToolButton* next_;
    QPushButton* done_;
};

}  // namespace quirewell
