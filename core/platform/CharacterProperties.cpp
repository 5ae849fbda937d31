/*
 * Answers two grapheme cluster questions from ICU's break property of a single code point.
 */
#include "core/platform/CharacterProperties.h"

#include <unicode/uchar.h>

namespace quirewell::CharacterProperties {

bool extendsPreviousCharacter(char32_t c) {
    // The combining marks start at U+0300, so lower characters skip the lookup.
    if (c < 0x300) return false;
    const int32_t gcb = u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_GRAPHEME_CLUSTER_BREAK);
    return gcb == U_GCB_EXTEND || gcb == U_GCB_ZWJ || gcb == U_GCB_SPACING_MARK;
}

bool joinsNextCharacter(char32_t c) {
    if (c < 0x600) return false;
    return u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_GRAPHEME_CLUSTER_BREAK) == U_GCB_PREPEND;
}

}  // namespace quirewell::CharacterProperties
