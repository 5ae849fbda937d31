#pragma once
// ElidedLabel: a one-line Label that ends with "…" where its width cuts the
// text, so a narrow window never shows a word cut short without a sign.

#include "Quirewell/shared/Label.h"

namespace quirewell {

class ElidedLabel : public Label {
public:
    using Label::Label;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace quirewell
