/*
 * Shows text in a given style and tone, and recolours it when the appearance changes. The
 * constructor derives the font from the application font; refreshColor() writes the tone's colour
 * into the palette, at construction, in setTone() and on each change signal. Text starts out
 * plain, and setMarkedText() switches the label to rich text built by marked(). sizeHint()
 * measures the text in whichever format is set.
 */
#include "Quirewell/shared/Label.h"

#include <QApplication>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

namespace quirewell {

Label::Label(const QString& text, Style style, Tone tone, QWidget* parent) : QLabel(parent), tone_(tone) {
    setTextFormat(Qt::PlainText);
    setText(text);
    setFont(font(style, QApplication::font()));
    refreshColor();
    connect(&Appearance::shared(), &Appearance::changed, this, &Label::refreshColor);
}

QFont Label::font(Style style, const QFont& base) {
    QFont f = base;
    // A font sized in pixels reports a point size of -1, so 10 stands in. With a 10 point base,
    // title2 comes out at 14.5.
    const double size = base.pointSizeF() > 0 ? base.pointSizeF() : 10;
    switch (style) {
    case Style::body: break;
    case Style::callout: f.setPointSizeF(size * 0.95); break;
    case Style::caption: f.setPointSizeF(size * 0.85); break;
    case Style::subheadline: f.setPointSizeF(size * 0.92); break;
    case Style::headline: f.setWeight(QFont::DemiBold); break;
    case Style::title3: f.setPointSizeF(size * 1.2); break;
    case Style::title2: f.setPointSizeF(size * 1.45); f.setWeight(QFont::DemiBold); break;
    case Style::largeTitle: f.setPointSizeF(size * 1.9); f.setWeight(QFont::Bold); break;
    }
    return f;
}

QString Label::marked(const QString& text) {
    // Pieces at odd indices follow an opening marker: "a **b** c" splits into "a ", "b" and " c",
    // and index 1 turns bold. Each piece is escaped before the tags are added, so outside tags
    // stay text.
    const QStringList pieces = text.split("**");
    QString html;
    for (int i = 0; i < pieces.size(); ++i) {
        const QString piece = pieces[i].toHtmlEscaped();
        html += (i % 2 == 1) ? "<b>" + piece + "</b>" : piece;
    }
    return html;
}

void Label::setMarkedText(const QString& text) {
    setTextFormat(Qt::RichText);
    setText(marked(text));
}

void Label::setTone(Tone tone) {
    tone_ = tone;
    refreshColor();
}

Label* Label::wrapping(int maximumWidth) {
    setWordWrap(true);
    setMaximumWidth(maximumWidth);
    return this;
}

Label* Label::centred() {
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    return this;
}

QSize Label::sizeHint() const {
    if (!wordWrap()) return QLabel::sizeHint();
    const int limit = maximumWidth() < QWIDGETSIZE_MAX ? maximumWidth() : 480;
    QTextDocument document;
    // The static font() of this class hides QLabel's, hence the qualified call.
    document.setDefaultFont(QLabel::font());
    if (textFormat() == Qt::RichText)
        document.setHtml(text());
    else
        document.setPlainText(text());
    document.setDocumentMargin(0);
    // An ideal width of 120.3 with no margin gives 121 + 2 = 123; under a limit of 300 the label
    // stays that narrow, and longer text stops at 300 and wraps.
    const int natural = int(std::ceil(document.idealWidth())) + 2 * margin() + 2;
    const int width = std::max(std::min(limit, natural), std::min(limit, minimumWidth()));
    return {width, heightForWidth(width)};
}

void Label::refreshColor() {
    QPalette p = palette();
    QColor color;
    switch (tone_) {
    case Tone::primary: color = Appearance::palette(Appearance::shared().scheme()).color(QPalette::WindowText); break;
    case Tone::secondary: color = Appearance::color(Appearance::Token::secondaryText); break;
    case Tone::tertiary: color = Appearance::color(Appearance::Token::tertiaryText); break;
    case Tone::red: color = Appearance::color(Appearance::Token::red); break;
    case Tone::accent: color = Appearance::color(Appearance::Token::accent); break;
    }
    p.setColor(QPalette::WindowText, color);
    p.setColor(QPalette::Text, color);
    setPalette(p);
}

}  // namespace quirewell
