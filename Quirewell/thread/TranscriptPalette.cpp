/*
 * Builds a fresh QColor per call; bubbleThem alone reads the shared appearance scheme, so a caller
 * that kept its result would miss a switch to dark.
 */
#include "Quirewell/thread/TranscriptPalette.h"

#include "Quirewell/shared/Appearance.h"

namespace quirewell::TranscriptPalette {

QColor bubbleMe() { return QColor::fromRgbF(0.039f, 0.478f, 1.0f); }

QColor bubbleThem() {
    if (Appearance::shared().scheme() == Appearance::Scheme::dark) return QColor::fromRgbF(0.23f, 0.23f, 0.23f);
    return QColor::fromRgbF(0.914f, 0.914f, 0.922f);
}

QColor findCurrent() { return QColor::fromRgbF(1.0f, 0.84f, 0.0f); }
QColor findOther() { return QColor::fromRgbF(1.0f, 0.94f, 0.62f); }

}  // namespace quirewell::TranscriptPalette
