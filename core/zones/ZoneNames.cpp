/*
 * Collects the names of one zone for display and matching, with the search language's names ahead
 * of the English ones. The generic names are looked up first, because the display name, the list
 * and englishGeneric all draw on them.
 */
#include "core/zones/ZoneNames.h"

#include <algorithm>

namespace quirewell {

ZoneNames ZoneNames::of(const TimeZone& zone, const Locale& locale, const Locale& english, Date now,
                        const std::string& fallback) {
    ZoneNames names;
    const auto generic = zone.genericName(locale);
    names.name = generic.value_or(fallback);
    names.englishGeneric = locale.identifier() == english.identifier() ? generic : zone.genericName(english);
    names.all.push_back(names.name);
    const auto add = [&](const std::optional<std::string>& name) {
        if (name && std::find(names.all.begin(), names.all.end(), *name) == names.all.end()) {
            names.all.push_back(*name);
        }
    };
    std::vector<const Locale*> locales{&locale};
    // The test is on the language, not the identifier: for "en_GB" no "en_US" names are added, yet
    // englishGeneric still comes from the English locale.
    if (locale.languageCode() != "en") locales.push_back(&english);
    for (const Locale* in : locales) {
        add(in == &english ? names.englishGeneric : generic);
        for (const auto& name :
             zone.localizedNames({TimeZone::NameStyle::standard, TimeZone::NameStyle::daylight}, *in, now)) {
            add(name);
        }
    }
    return names;
}

}  // namespace quirewell
