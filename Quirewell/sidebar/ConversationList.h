#pragma once
// ConversationList: the sidebar's rows over the model. Without a search, one
// row per conversation; while searching, a "Conversations" section of name
// matches, a "Messages" section of message hits, and a "Searching all
// messages…" row while the index is built. Rows are rebuilt when the list,
// the search text, the hits or the indexing flag change.

#include <QAbstractListModel>
#include <memory>
#include <optional>
#include <vector>

#include "core/library/LibrarySearch.h"
#include "core/store/Conversation.h"

namespace quirewell {

class AppModel;

class ConversationList : public QAbstractListModel {
    Q_OBJECT
public:
    enum class Kind { header, conversation, hit, searching };
    struct Row {
        Kind kind = Kind::conversation;
        Conversation conversation;                 // conversation and hit rows
        std::optional<LibrarySearch::Hit> hit;     // hit rows
        QString header;                            // header rows
    };
    enum Role { KindRole = Qt::UserRole + 1, IdRole };

    explicit ConversationList(AppModel& model, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    const Row& row(int index) const { return rows_[size_t(index)]; }
    bool searching() const { return searching_; }
    // Searching, nothing found, and the index is built: the list shows "No Results".
    bool showsNoResults() const;

    void rebuild();

private:
    AppModel& model_;
    std::vector<Row> rows_;
    bool searching_ = false;
};

}  // namespace quirewell
