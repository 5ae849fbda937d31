#pragma once
// The layout of a screen that has nothing to show yet: an icon and a title,
// a description, and a row of buttons, centred.

#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include "Quirewell/shared/Label.h"

namespace quirewell {

class UnavailableView : public QWidget {
    Q_OBJECT
public:
    UnavailableView(const QString& symbol, const QString& title, int descriptionWidth, QWidget* parent = nullptr);

    Label* title() const { return title_; }
    // A line of the description, wrapped within the description's width.
    Label* addDescription(const QString& text, Label::Style style = Label::Style::body,
                          Label::Tone tone = Label::Tone::secondary);
    QPushButton* addButton(const QString& title);

private:
    Label* title_;
    QWidget* description_;
    QVBoxLayout* descriptionLayout_;
    QWidget* buttons_;
    int descriptionWidth_;
};

}  // namespace quirewell
