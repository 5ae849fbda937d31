/*
 * Gives a zone the abbreviations people may type for it, drawn from a fixed dictionary and from
 * the zone itself. The constructor files each dictionary abbreviation under the English name of
 * its zone, and of() then looks up a zone's own English name, so zones that share a name share
 * abbreviations. Both sides must get their English names from the same locale, or the lookup finds
 * nothing.
 */
#include "core/zones/ZoneAbbreviations.h"

#include "core/tz/TimeZone.h"

namespace quirewell {

const std::vector<ZoneAbbreviations::Entry>& ZoneAbbreviations::dictionary() {
    // Each abbreviation is listed once, so an ambiguous one has to settle on one zone: "CST"
    // stands for Chicago here. A zone may appear under several abbreviations.
    static const std::vector<Entry> entries = {
        {"ADT", "America/Halifax"},       {"AKDT", "America/Juneau"},
        {"AKST", "America/Juneau"},       {"ART", "America/Argentina/Buenos_Aires"},
        {"AST", "America/Halifax"},       {"BDT", "Asia/Dhaka"},
        {"BRST", "America/Sao_Paulo"},    {"BRT", "America/Sao_Paulo"},
        {"BST", "Europe/London"},         {"CAT", "Africa/Harare"},
        {"CDT", "America/Chicago"},       {"CEST", "Europe/Paris"},
        {"CET", "Europe/Paris"},          {"CLST", "America/Santiago"},
        {"CLT", "America/Santiago"},      {"COT", "America/Bogota"},
        {"CST", "America/Chicago"},       {"EAT", "Africa/Addis_Ababa"},
        {"EDT", "America/New_York"},      {"EEST", "Europe/Athens"},
        {"EET", "Europe/Athens"},         {"EST", "America/New_York"},
        {"GMT", "GMT"},                   {"GST", "Asia/Dubai"},
        {"HKT", "Asia/Hong_Kong"},        {"HST", "Pacific/Honolulu"},
        {"ICT", "Asia/Bangkok"},          {"IRST", "Asia/Tehran"},
        {"IST", "Asia/Kolkata"},          {"JST", "Asia/Tokyo"},
        {"KST", "Asia/Seoul"},            {"MDT", "America/Denver"},
        {"MSD", "Europe/Moscow"},         {"MSK", "Europe/Moscow"},
        {"MST", "America/Phoenix"},       {"NZDT", "Pacific/Auckland"},
        {"NZST", "Pacific/Auckland"},     {"PDT", "America/Los_Angeles"},
        {"PET", "America/Lima"},          {"PHT", "Asia/Manila"},
        {"PKT", "Asia/Karachi"},          {"PST", "America/Los_Angeles"},
        {"SGT", "Asia/Singapore"},        {"TRT", "Europe/Istanbul"},
        {"UTC", "UTC"},                   {"WAT", "Africa/Lagos"},
        {"WEST", "Europe/Lisbon"},        {"WET", "Europe/Lisbon"},
        {"WIT", "Asia/Jakarta"},          {"AEST", "Australia/Sydney"},
        {"AEDT", "Australia/Sydney"},     {"ACST", "Australia/Adelaide"},
        {"ACDT", "Australia/Adelaide"},   {"AWST", "Australia/Perth"},
        {"NST", "America/St_Johns"},      {"NDT", "America/St_Johns"},
    };
    return entries;
}

ZoneAbbreviations::ZoneAbbreviations(const EnglishName& englishName, Fold fold) : fold_(fold) {
    for (const auto& entry : dictionary()) {
        // englishName is called here and not stored, so what it captures need not outlive the
        // constructor. Entries whose zones share a name gather in one set; an entry without a name
        // is left out of the table.
        if (auto name = englishName(entry.identifier)) byEnglishName_[*name].insert(fold_(entry.abbreviation));
    }
}

std::set<std::string> ZoneAbbreviations::of(const TimeZone& zone, const std::optional<std::string>& englishName,
                                             Date now) const {
    std::set<std::string> out;
    if (englishName) {
        if (auto found = byEnglishName_.find(*englishName); found != byEnglishName_.end()) out = found->second;
    }
    // This reaches a zone that has no English name but is itself in the dictionary.
    for (const auto& entry : dictionary()) {
        if (entry.identifier == zone.identifier()) out.insert(fold_(entry.abbreviation));
    }
    // Forms such as "GMT+3" state an offset and are not abbreviations; plain "GMT" passes.
    if (auto current = zone.abbreviation(now); current && !current->starts_with("GMT+") && !current->starts_with("GMT-")) {
        out.insert(fold_(*current));
    }
    return out;
}

}  // namespace quirewell
