#pragma once
// TourProbe: what the tour's self-check sees of the screen: the probes of the
// coach cards now shown ("1", "2", "2-sheet", "4", and "3" for the pages view)
// and whether the access screen is shown. Main thread only; nothing in the
// app's own behaviour reads them.

#include <set>
#include <string>

namespace quirewell::TourProbe {

// Each probe counts how many shown cards carry it, so two cards that share
// one keep it until the last of them goes.
void add(const std::string& probe);
void remove(const std::string& probe);
// The probes with at least one card on screen.
std::set<std::string> cards();
bool shows(const std::string& probe);

inline bool accessScreen = false;

}  // namespace quirewell::TourProbe
