#pragma once
// The time-zone picker's popup content, 380 × 400: the search field over the
// ranked list of every zone. The highlight follows the keys; Return or a click
// chooses, Esc closes. Rows come from the process's cached engine, or from a
// new one when it arrives.

#include <QWidget>

#include <memory>
#include <optional>
#include <string>

#include "Quirewell/settings/ZoneRows.h"
#include "core/intl/Locale.h"

class QLabel;
class QListView;

namespace quirewell {

class ZoneRowModel;
class ZoneSearch;
class ZoneSearchField;

class ZoneList : public QWidget {
    Q_OBJECT
public:
    ZoneList(const std::string& selection, const Locale& locale, QWidget* parent = nullptr);

    ZoneSearchField* field() const { return field_; }
    QListView* list() const { return list_; }
    QLabel* emptyNote() const { return empty_; }
    const std::vector<ZoneRow>& rows() const;
    const std::optional<std::string>& highlighted() const { return highlighted_; }

    void setQuery(const QString& query);
    void move(int step);
    void submit();

signals:
    void chosen(const QString& id);
    void closeRequested();

private:
    void useEngine(std::shared_ptr<const ZoneSearch> engine);
    void rebuildRows();
    void highlightForOpening();
    void setHighlighted(std::optional<std::string> id);

    Locale locale_;
    std::string selection_;
    std::string query_;
    std::shared_ptr<const ZoneSearch> engine_;
    std::optional<std::string> highlighted_;

    ZoneSearchField* field_;
    QListView* list_;
    QLabel* empty_;
    ZoneRowModel* model_;
};

}  // namespace quirewell
