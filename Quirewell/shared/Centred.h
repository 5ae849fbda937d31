#pragma once
// Centres a widget at most `maximumWidth` wide in the width it is given. Unlike
// an aligned layout item, this keeps wrapped text at the height its lines take
// at the width it really gets.

class QWidget;

namespace quirewell {

QWidget* centred(QWidget* content, int maximumWidth);

}  // namespace quirewell
