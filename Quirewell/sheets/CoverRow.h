#pragma once
// CoverRow: the book's cover photo on the choices page: "Cover photo", the
// photo the cover will carry as a small tile, "Change…", and a caption that
// says where the photo comes from. The tile and "Change…" open the grid of
// every picture on offer, the no-photo tile first; a click there picks.

#include <QPointer>
#include <QScrollArea>
#include <QWidget>

#include <optional>

#include "Quirewell/sheets/CoverChoices.h"
#include "Quirewell/shared/Popover.h"

class QHBoxLayout;
class QPushButton;

namespace quirewell {

class CoverTile;
class Label;

class CoverRow : public QWidget {
    Q_OBJECT
public:
    explicit CoverRow(const CoverState& state, QWidget* parent = nullptr);

    // Shows the state again (after a pick or the automatic search).
    void refresh();
    void openGrid();
    CoverTile* tile() const { return tile_; }
    // The grid while it is open; its tiles are CoverTiles.
    Popover* grid() const { return grid_; }
    QScrollArea* gridScroll() const { return scroll_; }

signals:
    // None is the no-photo tile.
    void picked(std::optional<CoverChoice> choice);

private:
    Popover* makeGrid();
    const CoverState& state_;
    QHBoxLayout* line_;
    CoverTile* tile_ = nullptr;
    Label* caption_;
    QPushButton* change_;
    QPointer<Popover> grid_;
    QPointer<QScrollArea> scroll_;
};

}  // namespace quirewell
