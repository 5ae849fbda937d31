/*
 * Builds the cover row and its pop-up grid from a CoverState it holds by reference and reads but
 * does not change. The row's tile and the button both lead to openGrid(), which has makeGrid()
 * build a new popover from the current choices. A click in the grid leaves through picked(); the
 * owner changes the state and then calls refresh(), without which the row goes on showing the old
 * photo.
 */
#include "Quirewell/sheets/CoverRow.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include "Quirewell/sheets/CoverTile.h"
#include "Quirewell/shared/Label.h"
#include "Quirewell/shared/Popover.h"

namespace quirewell {

namespace {

constexpr int rowTile = 30;
constexpr int gridTile = 72;
constexpr int gap = 8;
// Five 72-pixel tiles, four gaps of 8 and two margins of 3 make 398, which is
// CoverState::gridWidth. Change these sizes together with that width and with the 5, 80 and 6 in
// makeGrid().
constexpr int columns = 5;

}  // namespace

CoverRow::CoverRow(const CoverState& state, QWidget* parent) : QWidget(parent), state_(state) {
    setObjectName("coverRow");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 4, 0, 0);
    column->setSpacing(4);
    line_ = new QHBoxLayout;
    line_->setSpacing(8);
    line_->addWidget(new Label(tr("Cover photo")));
    change_ = new QPushButton(tr("Change…"));
    change_->setObjectName("changeCover");
    // In a dialog a push button is auto-default unless told otherwise, so Return could open the
    // grid.
    change_->setAutoDefault(false);
    connect(change_, &QPushButton::clicked, this, &CoverRow::openGrid);
    line_->addWidget(change_);
    line_->addStretch(1);
    column->addLayout(line_);
    caption_ = (new Label({}, Label::Style::caption, Label::Tone::tertiary))->wrapping(552);
    caption_->setObjectName("coverLine");
    column->addWidget(caption_);
    refresh();
}

// A CoverTile takes its choice when it is built, so a new one replaces the old. Index 1 puts it
// between the label and the button.
void CoverRow::refresh() {
    if (tile_) {
        line_->removeWidget(tile_);
        tile_->deleteLater();
    }
    tile_ = new CoverTile(state_.shown(), rowTile, false, state_.loading());
    tile_->setObjectName("coverTile");
    tile_->setAccessibleName(state_.line());
    connect(tile_, &QAbstractButton::clicked, this, &CoverRow::openGrid);
    line_->insertWidget(1, tile_);
    caption_->setText(state_.line());
}

void CoverRow::openGrid() {
    if (grid_) grid_->deleteLater();
    grid_ = makeGrid();
    grid_->showAt(change_, Popover::Edge::below);
    // Centre the selected tile once the grid has its geometry.
    const QString selected = state_.selectedId();
    // Runs after showAt() because the viewport's height is needed: a margin of half the height
    // left over around a tile brings the selected one to the middle. While the state is loading
    // the id is empty and nothing scrolls.
    for (CoverTile* tile : grid_->findChildren<CoverTile*>())
        if (!selected.isEmpty() && tile->objectName() == "cover-" + selected)
            scroll_->ensureWidgetVisible(tile, 0, (scroll_->viewport()->height() - gridTile) / 2);
}

Popover* CoverRow::makeGrid() {
    auto* popover = new Popover(this);
    popover->setObjectName("coverGrid");
    popover->setAttribute(Qt::WA_DeleteOnClose);
    auto* column = new QVBoxLayout(popover);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(10);
    column->addWidget(new Label(tr("Choose the cover photo"), Label::Style::headline));

    auto* scroll = new QScrollArea;
    scroll->setObjectName("coverScroll");
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The tiles keep their width; a scroll bar that takes room of its own is added beside them.
    const int height = CoverState::gridHeight(state_.choices().size());
    // (n + 5) / 5 is the number of rows for n pictures plus the no-photo tile: 4 pictures give 1
    // row, 5 give 2. Each row counts 80, a tile and its gap, and 6 is the top and bottom margin.
    const bool scrolls = height < int((state_.choices().size() + 5) / 5) * 80 + 6;
    const int bar = scrolls ? scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0;
    scroll->setFixedSize(CoverState::gridWidth + bar, height);
    auto* tiles = new QWidget;
    auto* grid = new QGridLayout(tiles);
    grid->setContentsMargins(3, 3, 3, 3);
    grid->setHorizontalSpacing(gap);
    grid->setVerticalSpacing(gap);
    grid->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    const QString selected = state_.selectedId();
    auto add = [&](CoverTile* tile, int index, const QString& id) {
        tile->setObjectName("cover-" + id);
        grid->addWidget(tile, index / columns, index % columns, Qt::AlignCenter);
        // The lambda keeps its own copy of the choice, so the signal depends neither on the tile,
        // which goes with the closed popover, nor on the state's list.
        connect(tile, &QAbstractButton::clicked, this, [this, choice = tile->choice()] {
            if (grid_) grid_->close();
            emit picked(choice);
        });
    };
    add(new CoverTile(std::nullopt, gridTile, selected == "none", false), 0, "none");
    int index = 1;
    for (const CoverChoice& choice : state_.choices()) {
        const QString id = QString::fromStdString(choice.attachment.guid);
        auto* tile = new CoverTile(choice, gridTile, selected == id, false);
        const QString when = CoverState::tooltip(choice);
        tile->setToolTip(when);
        tile->setAccessibleName(when);
        add(tile, index++, id);
    }
    // The scroll area is not set to resize its widget, so the tiles need their full size here,
    // after the last one is in the layout.
    tiles->adjustSize();
    scroll->setWidget(tiles);
    scroll_ = scroll;
    column->addWidget(scroll);
    return popover;
}

}  // namespace quirewell
