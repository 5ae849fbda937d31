#pragma once
// The banner over the browser when an address book could not be read: the
// people it would have named show by their phone numbers and addresses.

#include "Quirewell/window/Banner.h"

namespace quirewell {

class AppModel;

class ContactsBanner : public Banner {
    Q_OBJECT
public:
    ContactsBanner(AppModel& model, QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;

private:
    void refresh();

    AppModel& model_;
};

}  // namespace quirewell
