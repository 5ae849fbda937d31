#pragma once
// Paragraph styles of the page texts.

namespace quirewell {

enum class TextAlignment { left, center, right, justified, natural };

struct ParagraphStyle {
    TextAlignment alignment = TextAlignment::left;
    double lineSpacing = 0;  // points added between lines
    double after = 0;        // points added after each paragraph but the last
    // Lines wrap at word boundaries; a word longer than the line breaks
    // between characters, never with an inserted hyphen.
    friend bool operator==(const ParagraphStyle&, const ParagraphStyle&) = default;
};

namespace Styled {

inline ParagraphStyle paragraph(TextAlignment alignment, double lineSpacing, double after) {
    return ParagraphStyle{alignment, lineSpacing, after};
}

}  // namespace Styled
}  // namespace quirewell
