#pragma once
// Unicode character properties the text rules need, answered by ICU.

namespace quirewell::CharacterProperties {

// True when `c` extends the grapheme cluster before it (combining marks,
// joiners, spacing marks).
bool extendsPreviousCharacter(char32_t c);

// True when `c` joins the grapheme cluster after it (prepended concatenation marks).
bool joinsNextCharacter(char32_t c);

}  // namespace quirewell::CharacterProperties
