#pragma once
// The toolbar's date-range menu: "Dates: …" over the six choices. "Custom
// Dates…" opens a popover whose pickers edit copies of the dates; only Show
// (or Return) writes them, sets the custom range and reloads the thread.

#include <QToolButton>

class QActionGroup;
class QDateEdit;

namespace quirewell {

class AppModel;
class Popover;

class RangeMenu : public QToolButton {
    Q_OBJECT
public:
    explicit RangeMenu(AppModel& model, QWidget* parent = nullptr);

    // The menu's title for the model's range.
    QString title() const;
    // The custom range's text: From – To, in that order.
    QString customTitle() const;

    void openCustom();
    Popover* customPopover() const { return custom_; }
    QDateEdit* fromPicker() const { return from_; }
    QDateEdit* toPicker() const { return to_; }
    // Show: the pickers' dates become the custom range.
    void showCustom();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    AppModel& model_;
    QActionGroup* choices_;
    Popover* custom_ = nullptr;
    QDateEdit* from_ = nullptr;
    QDateEdit* to_ = nullptr;
};

}  // namespace quirewell
