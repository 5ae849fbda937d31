/*
 * Turns the model's conversations and search results into one flat vector of rows, which the view
 * reads through data() and flags() and the delegate through row(). Changes arrive as AppModel
 * signals that all lead to rebuild(), which replaces the whole vector inside a model reset. Row
 * numbers and references from row() therefore do not outlive a rebuild.
 */
#include "core/text/ExportText.h"
#include "Quirewell/sidebar/ConversationList.h"

#include "Quirewell/model/AppModel.h"
#include "Quirewell/shared/PlainText.h"
#include "core/library/SearchQuery.h"

namespace quirewell {

ConversationList::ConversationList(AppModel& model, QObject* parent) : QAbstractListModel(parent), model_(model) {
    for (auto signal : {&AppModel::conversationsChanged, &AppModel::searchChanged, &AppModel::messageHitsChanged,
                        &AppModel::indexingMessagesChanged})
        connect(&model_, signal, this, &ConversationList::rebuild);
    // Fills the rows at once, without waiting for a first signal.
    rebuild();
}

void ConversationList::rebuild() {
    beginResetModel();
    rows_.clear();
    // The parsed query decides, not the raw text, so input that SearchQuery finds empty still
    // shows the plain list.
    searching_ = !SearchQuery(model_.search()).isEmpty();
    std::vector<Conversation> names = model_.nameMatches();
    if (!searching_) {
        rows_.reserve(names.size());
        for (Conversation& conversation : names) rows_.push_back({Kind::conversation, std::move(conversation), {}, {}});
    } else {
        // A header is added only above a section that has rows. showsNoResults() relies on this,
        // as it takes an empty vector to mean that nothing was found.
        if (!names.empty()) rows_.push_back({Kind::header, {}, {}, tr("Conversations")});
        for (Conversation& conversation : names) rows_.push_back({Kind::conversation, std::move(conversation), {}, {}});
        std::vector<AppModel::MessageMatch> hits = model_.messageMatches();
        if (!hits.empty()) rows_.push_back({Kind::header, {}, {}, tr("Messages")});
        for (AppModel::MessageMatch& match : hits)
            rows_.push_back({Kind::hit, std::move(match.conversation), std::move(match.hit), {}});
        // While indexing runs this row keeps the vector non-empty, which holds back "No Results"
        // until the index is done.
        if (model_.indexingMessages()) rows_.push_back({Kind::searching, {}, {}, {}});
    }
    endResetModel();
}

bool ConversationList::showsNoResults() const { return searching_ && rows_.empty(); }

// A flat list: a valid parent is a row, and rows have no children.
int ConversationList::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

QVariant ConversationList::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(rows_.size())) return {};
    const Row& r = rows_[size_t(index.row())];
    switch (role) {
    case KindRole: return int(r.kind);
    case IdRole: return r.kind == Kind::conversation || r.kind == Kind::hit ? PlainText::fromUtf8(r.conversation.id) : QVariant();
    case Qt::DisplayRole:
        if (r.kind == Kind::header) return r.header;
        if (r.kind == Kind::searching) return tr("Searching all messages…");
        return PlainText::fromUtf8(r.conversation.title(model_.words()));
    }
    return {};
}

Qt::ItemFlags ConversationList::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    const Kind kind = rows_[size_t(index.row())].kind;
    // Headers and the searching row cannot be selected, so their empty conversation ids do not
    // reach the selection.
    if (kind == Kind::header || kind == Kind::searching) return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

}  // namespace quirewell
