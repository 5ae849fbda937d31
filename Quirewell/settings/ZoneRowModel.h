#pragma once
// The time-zone rows as a list model, with which row is chosen and which
// carries the keyboard highlight.

#include <QAbstractListModel>

#include <optional>
#include <string>
#include <vector>

#include "Quirewell/settings/ZoneRows.h"

namespace quirewell {

class ZoneRowModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { titleRole = Qt::UserRole + 1, detailRole, gmtRole, chosenRole, highlightedRole, idRole };

    using QAbstractListModel::QAbstractListModel;

    void setRows(std::vector<ZoneRow> rows);
    void setChosen(const std::string& id);
    void setHighlighted(const std::optional<std::string>& id);

    const std::vector<ZoneRow>& rows() const { return rows_; }
    // The row of an id; -1 when none has it.
    int rowOf(const std::optional<std::string>& id) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    void refreshFlags();

    std::vector<ZoneRow> rows_;
    std::string chosen_;
    std::optional<std::string> highlighted_;
};

}  // namespace quirewell
