#pragma once
// The guided tour as the export sheet sees it. The sheet runs inside the tour
// over the sample library while the tour stands above the sheets, so the
// sheet reaches it only through this; AppModel::tour() is one.

#include <optional>
#include <string>

#include "core/export/ExportOptions.h"

class QWidget;

namespace quirewell {

class AppModel;

class SampleTour {
public:
    virtual ~SampleTour() = default;
    // The sample's export sheet hands over its choice instead of exporting.
    virtual void export_(ExportLayout layout, std::optional<std::string> title, std::optional<std::string> cover) = 0;
    // The row with the tour's card for the sheet's buttons, or none.
    virtual QWidget* exportSheetCard(AppModel& model, ExportLayout layout) = 0;
};

}  // namespace quirewell
