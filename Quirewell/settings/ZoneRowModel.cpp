/*
 * Serves the rows to the view and marks them by id rather than by position, so the chosen and
 * highlighted marks follow their zones when setRows() replaces the list. Changing either mark is
 * announced through dataChanged, without a reset.
 */
#include "Quirewell/settings/ZoneRowModel.h"

namespace quirewell {

void ZoneRowModel::setRows(std::vector<ZoneRow> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

void ZoneRowModel::setChosen(const std::string& id) {
    chosen_ = id;
    refreshFlags();
}

void ZoneRowModel::setHighlighted(const std::optional<std::string>& id) {
    highlighted_ = id;
    refreshFlags();
}

void ZoneRowModel::refreshFlags() {
    // An empty list has no last row to name, so nothing is sent.
    if (!rows_.empty()) emit dataChanged(index(0), index(rowCount() - 1), {chosenRole, highlightedRole});
}

int ZoneRowModel::rowOf(const std::optional<std::string>& id) const {
    if (!id) return -1;
    for (size_t i = 0; i < rows_.size(); ++i) {
        if (rows_[i].id == *id) return static_cast<int>(i);
    }
    return -1;
}

int ZoneRowModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant ZoneRowModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const ZoneRow& row = rows_[static_cast<size_t>(index.row())];
    switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
        case titleRole: return QString::fromStdString(row.title);
        case detailRole: return QString::fromStdString(row.detail);
        case gmtRole: return QString::fromStdString(row.gmt);
        case chosenRole: return row.id == chosen_;
        // An empty id belongs to a real row, this computer's zone, so "no highlight" is a missing
        // value and not an empty string.
        case highlightedRole: return highlighted_ && row.id == *highlighted_;
        case idRole: return QString::fromStdString(row.id);
        default: return {};
    }
}

}  // namespace quirewell
