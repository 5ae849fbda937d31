/*
 * Translates the range choices to and from their raw strings and to menu titles. The raw strings
 * do not depend on the interface language, while a title is looked up at each call and so follows
 * the translation installed then.
 */
#include "Quirewell/model/RangeChoice.h"

#include <QCoreApplication>

namespace quirewell::RangeChoices {

std::string rawValue(RangeChoice choice) {
    switch (choice) {
        case RangeChoice::all: return "all";
        case RangeChoice::last30: return "last30";
        case RangeChoice::last90: return "last90";
        case RangeChoice::thisYear: return "thisYear";
        case RangeChoice::lastYear: return "lastYear";
        case RangeChoice::custom: return "custom";
    }
    // Reached only by a value outside the enumerators, such as one made by a cast.
    return "all";
}

std::optional<RangeChoice> fromRaw(std::string_view raw) {
    // Searches through rawValue, so both directions share one set of strings. Case counts:
    // "Last30" gives none.
    for (RangeChoice choice : allCases)
        if (rawValue(choice) == raw) return choice;
    return std::nullopt;
}

QString title(RangeChoice choice) {
    // The texts stand as literals in each call so that Qt's lupdate can collect them for
    // translation.
    switch (choice) {
        case RangeChoice::all: return QCoreApplication::translate("RangeChoice", "All Time");
        case RangeChoice::last30: return QCoreApplication::translate("RangeChoice", "Last 30 Days");
        case RangeChoice::last90: return QCoreApplication::translate("RangeChoice", "Last 3 Months");
        case RangeChoice::thisYear: return QCoreApplication::translate("RangeChoice", "This Year");
        case RangeChoice::lastYear: return QCoreApplication::translate("RangeChoice", "Last Year");
        case RangeChoice::custom: return QCoreApplication::translate("RangeChoice", "Custom Dates\u2026");
    }
    return {};
}

}  // namespace quirewell::RangeChoices
