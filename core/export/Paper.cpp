/*
 * Maps paper sizes to and from their stored text, gives their measures and display names, and
 * picks a default by region.
 */
#include "core/export/Paper.h"

#include <algorithm>

#include "core/text/InterfaceStrings.h"
#include "core/intl/Locale.h"

namespace quirewell {

// Matches exactly, case included, the two texts raw() gives; anything else yields nothing, leaving
// the default to the caller.
std::optional<Paper> Paper::fromRaw(std::string_view raw) {
    if (raw == "letter") return Paper::letter;
    if (raw == "a4") return Paper::a4;
    return std::nullopt;
}

std::string_view Paper::raw() const { return value_ == letter ? "letter" : "a4"; }

Paper::Size Paper::size() const { return value_ == letter ? Size{612, 792} : Size{595.28, 841.89}; }

std::string Paper::name(std::string_view localization) const {
    return value_ == letter ? InterfaceStrings::text("US Letter", localization) : "A4";
}

Paper Paper::forCurrentRegion() { return forRegion(Locale::current().regionCode()); }

Paper Paper::forRegion(const std::optional<std::string>& regionCode) {
    static constexpr std::array<std::string_view, 16> letterRegions{
        "US", "CA", "MX", "PH", "CL", "CO", "VE", "CR", "GT", "DO", "PR", "PA", "SV", "NI", "HN", "BZ"};
    // No region counts as "US" and so gives letter, while an unlisted or empty code gives A4.
    const std::string region = regionCode.value_or("US");
    const bool usesLetter = std::find(letterRegions.begin(), letterRegions.end(), region) != letterRegions.end();
    return usesLetter ? Paper::letter : Paper::a4;
}

}  // namespace quirewell
