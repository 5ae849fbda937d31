/*
 * Makes quotes fit by turning line feeds into spaces and cutting between grapheme clusters, never
 * inside one.
 */
#include "core/pdf/PageText.h"

#include <algorithm>

#include "core/intl/Unicode.h"

namespace quirewell::PageText {

std::string withoutLineBreaks(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

std::string shortened(const std::string& text, size_t limit) {
    const std::vector<std::string> characters = Unicode::graphemes(text);
    if (characters.size() <= limit) return text;
    std::string out;
    // One place is left for the ellipsis: a limit of 5 keeps four characters. Adding to `i` avoids
    // subtracting from a zero limit.
    for (size_t i = 0; i + 1 < limit; ++i) out += characters[i];
    return out + "…";
}

}  // namespace quirewell::PageText
