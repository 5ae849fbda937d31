#pragma once
// The coach cards of each screen, with their words, pointers, actions and
// places, each following the tour and the model it is shown over:
// - the sidebar: step 1 just below the sample's conversation row, Next and
//   Skip;
// - the detail pane: floating over it just below its toolbar, pointing up at
//   Export, step 2 on the sample (Skip) and step 4 on the person's own
//   conversations (Got it); its Export button ends the tour at step 4;
// - the access screen: step 4 over the three steps (Got it);
// - the export sheet: step 2 beside its Export button, Escape left to the
//   sheet (probe "2-sheet").
// Ending the tour from a card is Tour::end().

#include <QString>

#include "core/export/ExportOptions.h"

class QWidget;

namespace quirewell {

class AppModel;
class DetailPane;
class Tour;

namespace TourCards {

// The step-1 card, floating over the sidebar below its first row.
void attachToSidebar(AppModel& model, Tour& tour, QWidget& sidebar);
// The step-2 and step-4 cards over the pane, below its toolbar.
void attachToDetail(AppModel& model, Tour& tour, DetailPane& detail);
// The access screen's step-4 card, shown while the step is yours.
QWidget* accessCard(Tour& tour);
// The export sheet's row with its step-2 card, pointing down at Export; none
// unless the model is the sample and its tour still exists. The sheet makes
// the row again when the chosen layout changes.
QWidget* exportSheetRow(AppModel& model, ExportLayout layout);
QString exportSheetText(ExportLayout layout);

// The step-1 card's words: the longer ones while the person's own store
// waits for access.
QString sidebarText(bool waitingForAccess);

}  // namespace TourCards
}  // namespace quirewell
