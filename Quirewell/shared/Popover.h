#pragma once
// A popover: a frame over the window, next to the widget it belongs to, that
// closes on a click outside it or on Escape.

#include <QFrame>

namespace quirewell {

class Popover : public QFrame {
    Q_OBJECT
public:
    enum class Edge { below, above };

    explicit Popover(QWidget* parent = nullptr);
    // Shows the popover below or above the anchor, kept on the anchor's screen.
    void showAt(QWidget* anchor, Edge edge = Edge::below);

signals:
    void closed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;
};

}  // namespace quirewell
