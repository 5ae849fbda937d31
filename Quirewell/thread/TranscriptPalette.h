#pragma once
// The transcript's colours: bubbles (also the attachment file rows and the
// reaction badges) and find highlights. Looked up when painting, so they
// follow a change of the appearance.

#include <QColor>

namespace quirewell::TranscriptPalette {

QColor bubbleMe();
// Light grey, or dark grey in the dark appearance.
QColor bubbleThem();
QColor findCurrent();
QColor findOther();

}  // namespace quirewell::TranscriptPalette
