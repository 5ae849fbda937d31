#pragma once
// The help popover for a history that is incomplete on this computer: where
// the messages are read from and how to bring the rest.

#include <QWidget>

namespace quirewell {

class MissingMessagesHelp : public QWidget {
    Q_OBJECT
public:
    explicit MissingMessagesHelp(QWidget* parent = nullptr);
    static constexpr int width = 340;
    // Opens the help in a popover next to the anchor: above or below it.
    static void popUp(QWidget* anchor, bool above);
};

}  // namespace quirewell
