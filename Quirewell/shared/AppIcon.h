#pragma once
// The application's own icon, drawn at any size.

#include <QIcon>
#include <QPixmap>

namespace quirewell::AppIcon {

QPixmap pixmap(int size);
QIcon icon();

}  // namespace quirewell::AppIcon
