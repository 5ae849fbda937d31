/*
 * Converts text between UTF-8 and QString, and prepares outside text for widgets that would
 * otherwise interpret it.
 */
#include "Quirewell/shared/PlainText.h"

#include <QLabel>

namespace quirewell::PlainText {

QString fromUtf8(const std::string& text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

std::string toUtf8(const QString& text) { return text.toStdString(); }

QString tooltip(const QString& text) {
    if (text.isEmpty()) return {};
    // Rich text whose content is escaped: the words show exactly, tags included.
    return "<html>" + text.toHtmlEscaped().replace('\n', "<br>") + "</html>";
}

QString menuTitle(const QString& text) {
    QString title = text;
    return title.replace('&', "&&");
}

QLabel* label(const QString& text, QWidget* parent) {
    auto* result = new QLabel(text, parent);
    result->setTextFormat(Qt::PlainText);
    return result;
}

}  // namespace quirewell::PlainText
