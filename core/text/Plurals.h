#pragma once
// The plural rules of the three languages, one source for every counted text
// of the exports and of the interface: ICU's CLDR rules, so "1 message" but
// "0 messages" in English and "0 mensagem" in Brazilian Portuguese.

#include <cstdint>

#include "core/text/ExportLanguage.h"

namespace quirewell::Plurals {

// Whether a count of n takes the singular form in the language.
bool singular(ExportLanguage language, int64_t n);

}  // namespace quirewell::Plurals
