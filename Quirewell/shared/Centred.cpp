/*
 * Two side stretches of 1 against the content's 1000 leave it nearly all the width; once it
 * reaches its maximum, the sides share the rest equally.
 */
#include "Quirewell/shared/Centred.h"

#include <QHBoxLayout>
#include <QWidget>

namespace quirewell {

QWidget* centred(QWidget* content, int maximumWidth) {
    auto* column = new QWidget;
    auto* row = new QHBoxLayout(column);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addStretch(1);
    content->setMaximumWidth(maximumWidth);
    row->addWidget(content, 1000);
    row->addStretch(1);
    return column;
}

}  // namespace quirewell
