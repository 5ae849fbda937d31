#pragma once
// Label: a text in one of the interface's text styles. Outside text is shown
// as plain text; interface texts may mark words bold with **double asterisks**.
// Its colour follows the appearance when the scheme changes.

#include <QLabel>

#include "Quirewell/shared/Appearance.h"

namespace quirewell {

class Label : public QLabel {
    Q_OBJECT
public:
    enum class Style { body, callout, caption, subheadline, headline, title2, title3, largeTitle };
    enum class Tone { primary, secondary, tertiary, red, accent };

    explicit Label(const QString& text = {}, Style style = Style::body, Tone tone = Tone::primary,
                   QWidget* parent = nullptr);

    // An interface text whose **words** show bold; everything else escaped.
    void setMarkedText(const QString& text);
    void setTone(Tone tone);
    Label* wrapping(int maximumWidth = QWIDGETSIZE_MAX);
    Label* centred();

    // A wrapping label asks for its text's width up to its maximum width, and
    // the height its lines take at that width, so layouts never cut a line.
    QSize sizeHint() const override;

    static QFont font(Style style, const QFont& base);
    static QString marked(const QString& text);

private:
    void refreshColor();
    Tone tone_;
};

}  // namespace quirewell
