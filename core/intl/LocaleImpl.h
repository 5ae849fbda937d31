#pragma once
// Private to the ICU wrappers (core/intl, core/tz): what a Locale holds. Made once per identifier.

#include <memory>
#include <mutex>
#include <string>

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

private:
    mutable std::once_flag numbersOnce_;
    mutable std::optional<icu::number::LocalizedNumberFormatter> integers_;
    mutable std::once_flag listsOnce_;
    mutable std::unique_ptr<icu::ListFormatter> lists_;
    mutable std::once_flag pluralsOnce_;
    mutable std::unique_ptr<icu::PluralRules> plurals_;
};

}  // namespace quirewell
