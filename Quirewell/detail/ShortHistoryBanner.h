#pragma once
// The banner over the transcript while the oldest message on this computer is
// less than 400 days old, until hidden for that oldest date. Empty for the
// tour's sample.

#include <QWidget>
#include <optional>

#include "core/base/Date.h"

namespace quirewell {

class AppModel;
class Label;

class ShortHistoryBanner : public QWidget {
    Q_OBJECT
public:
    explicit ShortHistoryBanner(AppModel& model, QWidget* parent = nullptr);

    static constexpr double shortHistorySeconds = 34'560'000;  // 400 days
    static constexpr const char* seenKey = "shortHistorySeen";
    // Whether a banner is due for this oldest date at `now` after the user hid
    // it at `seen` (seconds since 1970; 0: never hidden).
    static bool isDue(std::optional<Date> oldest, Date now, double seen, bool isSample);

    void refresh();
    void hideForThisDate();

protected:
    void paintEvent(QPaintEvent*) override;

private:
    AppModel& model_;
    Label* text_;
    std::optional<Date> shownFor_;
};

}  // namespace quirewell
