#pragma once
// Outside text (names, titles, messages, file names) shown as it stands: never
// read as markup, never as a menu mnemonic.

#include <QString>
#include <string>

class QLabel;
class QWidget;

namespace quirewell::PlainText {

QString fromUtf8(const std::string& text);
std::string toUtf8(const QString& text);
// A tooltip that shows the text exactly.
QString tooltip(const QString& text);
// A menu or button title that shows every "&" as itself.
QString menuTitle(const QString& text);
// A label that shows its text without interpreting it.
QLabel* label(const QString& text, QWidget* parent = nullptr);

}  // namespace quirewell::PlainText
