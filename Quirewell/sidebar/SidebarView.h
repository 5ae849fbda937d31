#pragma once
// The sidebar: the search field, the list of conversations (or of search
// results) bound to the model's selection, "No Results" when a finished
// search found nothing, and the history footer.

#include <QWidget>

class QLineEdit;
class QListView;

namespace quirewell {

class AppModel;
class ConversationList;
class HistoryFooter;
class UnavailableView;

class SidebarView : public QWidget {
    Q_OBJECT
public:
    explicit SidebarView(AppModel& model, QWidget* parent = nullptr);

    QLineEdit* searchField() const { return search_; }
    QListView* list() const { return list_; }
    ConversationList* rows() const { return rows_; }

private:
    void showSelection();
    void takeSelection();
    void refreshNoResults();

    AppModel& model_;
    QLineEdit* search_;
    QListView* list_;
    ConversationList* rows_;
    UnavailableView* noResults_;
    bool syncing_ = false;
};

}  // namespace quirewell
