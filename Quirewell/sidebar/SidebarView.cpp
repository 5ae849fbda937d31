/*
 * Builds the sidebar and keeps two things in step with the AppModel in both directions: the search
 * text and the selection. Typing goes to the model and the model's changes come back to the field,
 * with a comparison on each side to end the round trip. List selections go out through
 * takeSelection() and come back through showSelection(), which sets syncing_ so that its own
 * changes are not written back. Each reset of the rows runs showSelection() and refreshNoResults()
 * again.
 */
#include "Quirewell/sidebar/SidebarView.h"

#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "Quirewell/model/AppModel.h"
#include "Quirewell/shared/Icons.h"
#include "Quirewell/shared/PlainText.h"
#include "Quirewell/shared/UnavailableView.h"
#include "Quirewell/sidebar/ConversationDelegate.h"
#include "Quirewell/sidebar/ConversationList.h"
#include "Quirewell/sidebar/HistoryFooter.h"

namespace quirewell {

SidebarView::SidebarView(AppModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    setObjectName("sidebar");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    search_ = new QLineEdit;
    search_->setObjectName("sidebarSearch");
    search_->setPlaceholderText(tr("Search"));
    search_->setClearButtonEnabled(true);
    search_->addAction(Icons::symbol("magnifyingglass"), QLineEdit::LeadingPosition);
    // Set before textChanged is connected, so filling in the starting text does not call
    // setSearch().
    search_->setText(PlainText::fromUtf8(model_.search()));
    auto* searchRow = new QWidget;
    auto* searchLayout = new QVBoxLayout(searchRow);
    searchLayout->setContentsMargins(10, 10, 10, 8);
    searchLayout->addWidget(search_);
    layout->addWidget(searchRow);

    auto* stackHolder = new QWidget;
    auto* stack = new QStackedLayout(stackHolder);
    // StackAll stops the layout from hiding the page that is not current; refreshNoResults() alone
    // decides which of the two is visible.
    stack->setStackingMode(QStackedLayout::StackAll);
    rows_ = new ConversationList(model_, this);
    list_ = new QListView;
    list_->setObjectName("conversationList");
    // The list gets its selection model here, so the connection to selectionModel() further down
    // has to come after this.
    list_->setModel(rows_);
    list_->setItemDelegate(new ConversationDelegate(list_));
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Headers and the searching row differ in height from conversation rows, so the view must ask
    // for each size.
    list_->setUniformItemSizes(false);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->setMouseTracking(true);
    list_->viewport()->setAutoFillBackground(false);
    noResults_ = new UnavailableView("magnifyingglass", {}, 220);
    noResults_->setObjectName("noResults");
    noResults_->addDescription(tr("Check the spelling or try a new search."));
    stack->addWidget(noResults_);
    stack->addWidget(list_);
    layout->addWidget(stackHolder, 1);
    layout->addWidget(new HistoryFooter(model_));

    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (PlainText::fromUtf8(model_.search()) != text) model_.setSearch(PlainText::toUtf8(text));
    });
    connect(&model_, &AppModel::searchChanged, this, [this] {
        const QString text = PlainText::fromUtf8(model_.search());
        if (search_->text() != text) search_->setText(text);
    });
    connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this, &SidebarView::takeSelection);
    connect(&model_, &AppModel::selectionChanged, this, &SidebarView::showSelection);
    // A reset clears the list's selection, while the model keeps its own. Connected after
    // setModel(), this runs once the view has handled the reset, so the restored selection is not
    // cleared again.
    connect(rows_, &QAbstractItemModel::modelReset, this, [this] {
        showSelection();
        refreshNoResults();
    });
    // Hits open on a click rather than on selection, so clicking a hit that is already selected
    // opens it again.
    connect(list_, &QListView::clicked, this, [this](const QModelIndex& index) {
        const ConversationList::Row& row = rows_->row(index.row());
        if (row.kind == ConversationList::Kind::hit && row.hit) model_.openHit(*row.hit);
    });
    // The rows were filled before modelReset was connected, so the first pass is made by hand.
    showSelection();
    refreshNoResults();
}

// The model's selection shown in the list, without writing it back.
void SidebarView::showSelection() {
    syncing_ = true;
    QItemSelection selection;
    const auto& ids = model_.selection();
    QModelIndex first;
    for (int i = 0; i < rows_->rowCount(); ++i) {
        const ConversationList::Row& row = rows_->row(i);
        // Headers and the searching row hold an empty conversation, so their ids are not compared.
        if (row.kind != ConversationList::Kind::conversation && row.kind != ConversationList::Kind::hit) continue;
        if (!ids.count(row.conversation.id)) continue;
        const QModelIndex index = rows_->index(i);
        // One conversation can have a name row and hit rows; all of them are selected.
        selection.select(index, index);
        if (!first.isValid()) first = index;
    }
    list_->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    // Gives keyboard navigation a starting row when there is none. NoUpdate leaves the selection
    // just made as it is.
    if (first.isValid() && !list_->selectionModel()->currentIndex().isValid())
        list_->selectionModel()->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
    syncing_ = false;
}

void SidebarView::takeSelection() {
    if (syncing_) return;
    // The set merges rows of the same conversation: a name row and two of its hits yield one id.
    std::set<std::string> ids;
    for (const QModelIndex& index : list_->selectionModel()->selectedIndexes())
        ids.insert(rows_->row(index.row()).conversation.id);
    if (ids != model_.selection()) model_.setSelection(std::move(ids));
}

void SidebarView::refreshNoResults() {
    const bool none = rows_->showsNoResults();
    if (none)
        noResults_->title()->setText(tr("No Results for “%1”").arg(PlainText::fromUtf8(model_.search()).trimmed()));
    noResults_->setVisible(none);
    // Exactly one of the two pages is visible after each call.
    list_->setVisible(!none);
}

}  // namespace quirewell
