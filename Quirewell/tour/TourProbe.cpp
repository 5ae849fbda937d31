/*
 * Keeps one process-wide count per probe name, which add and remove change and the two queries
 * read; an entry exists only while its count is above zero.
 */
#include "Quirewell/tour/TourProbe.h"

#include <map>

namespace quirewell::TourProbe {

namespace {

std::map<std::string, int>& counts() {
    static std::map<std::string, int> shown;
    return shown;
}

}  // namespace

void add(const std::string& probe) { ++counts()[probe]; }

void remove(const std::string& probe) {
    const auto found = counts().find(probe);
    if (found == counts().end()) return;
    // Both queries go by the key alone, so a count of zero must not stay behind.
    if (--found->second <= 0) counts().erase(found);
}

std::set<std::string> cards() {
    std::set<std::string> probes;
    for (const auto& [probe, count] : counts()) probes.insert(probe);
    return probes;
}

bool shows(const std::string& probe) { return counts().count(probe) > 0; }

}  // namespace quirewell::TourProbe
