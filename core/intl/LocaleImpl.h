#pragma once
// Private to the ICU wrappers (core/intl, core/tz): what a Locale holds. Made once per identifier.

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include <unicode/listformatter.h>
#include <unicode/locid.h>
#include <unicode/numberformatter.h>
#include <unicode/plurrule.h>

#include "core/intl/Locale.h"

namespace quirewell {

struct Locale::Impl {
    std::string identifier;
    icu::Locale parsed;  // the identifier as ICU reads it: the source of the codes
    icu::Locale icu;     // what formats: `parsed`, or ICU's root locale when ICU cannot use it

    explicit Impl(std::string id);

    const icu::number::LocalizedNumberFormatter& integers() const;
    const icu::ListFormatter* andLists() const;  // null when ICU has none
    const icu::PluralRules* plurals() const;     // null when ICU has none

    // Region names found before, by code: a list of zones asks for each country
    // several times, and every ICU lookup takes ICU's process-wide resource lock.
    // Only names ICU has are kept, so the table is bounded by ICU's regions.
    std::optional<std::string> knownRegionName(std::string_view code) const;
    void keepRegionName(std::string_view code, const std::string& name) const;

private:
    mutable std::once_flag numbersOnce_;
    mutable std::optional<icu::number::LocalizedNumberFormatter> integers_;
    mutable std::once_flag listsOnce_;
    mutable std::unique_ptr<icu::ListFormatter> lists_;
    mutable std::once_flag pluralsOnce_;
    mutable std::unique_ptr<icu::PluralRules> plurals_;
    mutable std::mutex regionNamesMutex_;
    mutable std::map<std::string, std::string, std::less<>> regionNames_;
};

}  // namespace quirewell
