/*
 * Treats a count as singular when its locale's plural category is "one".
 */
#include "core/text/Plurals.h"

#include "core/intl/Locale.h"

namespace quirewell::Plurals {

bool singular(ExportLanguage language, int64_t n) {
    return Locale(language.htmlCode()).pluralCategory(n) == "one";
}

}  // namespace quirewell::Plurals
