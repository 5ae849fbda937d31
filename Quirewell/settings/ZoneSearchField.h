#pragma once
// The time-zone list's search field: it takes the focus when shown and turns
// the list's keys into moves (Up, Down, Page Up, Page Down), a choice (Return)
// and a close (Esc); every other key edits the text.

#include <QLineEdit>

namespace quirewell {

class ZoneSearchField : public QLineEdit {
    Q_OBJECT
public:
    static constexpr int pageStep = 8;

    explicit ZoneSearchField(QWidget* parent = nullptr);
    void retranslate();

signals:
    void moved(int step);
    void submitted();
    void cancelled();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
};

}  // namespace quirewell
