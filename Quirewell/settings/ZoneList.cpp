/*
 * Shows the zones that match the typed text and lets the keyboard stay in the search field while a
 * highlight moves through the rows. The field's signals drive setQuery, move and submit; the rows
 * are rebuilt from the current engine and query, and the row model draws on the highlight kept
 * here. A choice is just emitted: the owner stores it and closes the popup. The list can open
 * before an engine exists and fills itself when the cache announces one.
 */
#include "Quirewell/settings/ZoneList.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include "Quirewell/settings/ZoneEngineCache.h"
#include "Quirewell/settings/ZonePicker.h"
#include "Quirewell/settings/ZoneRowDelegate.h"
#include "Quirewell/settings/ZoneRowModel.h"
#include "Quirewell/settings/ZoneSearchField.h"
#include "core/zones/ZoneSearch.h"

namespace quirewell {

ZoneList::ZoneList(const std::string& selection, const Locale& locale, QWidget* parent)
    : QWidget(parent), locale_(locale), selection_(selection), field_(new ZoneSearchField), list_(new QListView),
      empty_(new QLabel), model_(new ZoneRowModel(this)) {
    setObjectName("zoneList");
    setFixedSize(380, 400);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* fieldBox = new QVBoxLayout;
    fieldBox->setContentsMargins(10, 10, 10, 10);
    fieldBox->addWidget(field_);
    layout->addLayout(fieldBox);
    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->setForegroundRole(QPalette::Mid);
    layout->addWidget(divider);

    list_->setObjectName("zoneRows");
    list_->setModel(model_);
    list_->setItemDelegate(new ZoneRowDelegate(list_));
    list_->setFrameShape(QFrame::NoFrame);
    list_->setContentsMargins(5, 5, 5, 5);
    list_->setUniformItemSizes(true);
    // The view has neither selection nor focus of its own, so the highlight comes from the model
    // alone and a click does not take the keys away from the search field.
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setFocusPolicy(Qt::NoFocus);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->viewport()->setAutoFillBackground(false);
    list_->setAutoFillBackground(false);
    empty_->setObjectName("noZoneFound");
    empty_->setText(tr("No time zone found"));
    empty_->setAlignment(Qt::AlignCenter);
    empty_->setForegroundRole(QPalette::PlaceholderText);
    empty_->setAttribute(Qt::WA_TransparentForMouseEvents);
    empty_->hide();
    auto* stack = new QGridLayout;
    // Both widgets share one grid cell, so the note lies over the list; it lets mouse events
    // through to it.
    stack->addWidget(list_, 0, 0);
    stack->addWidget(empty_, 0, 0);
    layout->addLayout(stack, 1);

    connect(field_, &QLineEdit::textChanged, this, &ZoneList::setQuery);
    connect(field_, &ZoneSearchField::moved, this, &ZoneList::move);
    connect(field_, &ZoneSearchField::submitted, this, &ZoneList::submit);
    connect(field_, &ZoneSearchField::cancelled, this, &ZoneList::closeRequested);
    connect(list_, &QListView::clicked, this, [this](const QModelIndex& index) {
        emit chosen(index.data(ZoneRowModel::idRole).toString());
    });

    model_->setChosen(selection_);
    auto& cache = ZoneEngineCache::shared();
    // An engine built meanwhile for another locale starts one for this list's.
    connect(&cache, &ZoneEngineCache::ready, this, [this] {
        if (auto engine = ZoneEngineCache::shared().engine(locale_)) useEngine(std::move(engine));
        else ZoneEngineCache::shared().refresh(locale_);
    });
    // An engine past its hour is used at once, so the rows appear without waiting; the refresh
    // then replaces it through ready. With a fresh engine the refresh does nothing.
    if (auto engine = cache.engine(locale_)) useEngine(std::move(engine));
    cache.refresh(locale_);
}

const std::vector<ZoneRow>& ZoneList::rows() const { return model_->rows(); }

// Called for the cached engine and again on every ready. The first engine sets the opening
// highlight; a later one rebuilds the rows but leaves the user's highlight alone.
void ZoneList::useEngine(std::shared_ptr<const ZoneSearch> engine) {
    if (!engine || engine == engine_) return;
    const bool first = !engine_;
    engine_ = std::move(engine);
    rebuildRows();
    if (first) highlightForOpening();
}

void ZoneList::rebuildRows() {
    const ZoneRows::ThisComputer here{ZonePicker::thisComputersZone().identifier(), ZonePicker::thisComputersTitle(locale_)};
    model_->setRows(ZoneRows::make(engine_.get(), query_, here));
    // Without an engine the rows say nothing about the query, so the note stays hidden until one
    // has arrived.
    empty_->setVisible(engine_ && model_->rowCount() == 0);
}

void ZoneList::highlightForOpening() {
    // Text typed before the engine arrived counts as a search: the first match is highlighted, as
    // in setQuery, rather than the stored selection.
    if (!query_.empty()) {
        setHighlighted(rows().empty() ? std::nullopt : std::optional<std::string>(rows().front().id));
        return;
    }
    setHighlighted(model_->rowOf(selection_) >= 0 ? std::optional<std::string>(selection_) : std::nullopt);
    // After the list has its size, so the chosen row can sit in the middle.
    QTimer::singleShot(0, this, [list = QPointer<ZoneList>(this)] {
        if (!list) return;
        const int row = list->model_->rowOf(list->selection_);
        if (row >= 0) list->list_->scrollTo(list->model_->index(row), QAbstractItemView::PositionAtCenter);
    });
}

void ZoneList::setQuery(const QString& query) {
    const std::string text = query.toStdString();
    if (text == query_) return;
    // Stored before the field is set, because setText emits textChanged and calls this method
    // again. For setQuery("rome") that inner call finds "rome" already stored and returns, so the
    // rows are built once.
    query_ = text;
    if (field_->text() != query) field_->setText(query);
    rebuildRows();
    setHighlighted(rows().empty() ? std::nullopt : std::optional<std::string>(rows().front().id));
}

// An id that has no row, or none at all, gives row -1 and leaves the scroll position as it was.
void ZoneList::setHighlighted(std::optional<std::string> id) {
    highlighted_ = std::move(id);
    model_->setHighlighted(highlighted_);
    const int row = model_->rowOf(highlighted_);
    if (row >= 0) list_->scrollTo(model_->index(row), QAbstractItemView::EnsureVisible);
}

void ZoneList::move(int step) {
    if (rows().empty()) return;
    setHighlighted(ZoneRows::move(highlighted_, step, rows()));
}

void ZoneList::submit() {
    // Return takes the highlighted row, or the first one when nothing is highlighted, and does
    // nothing on an empty list.
    if (highlighted_) emit chosen(QString::fromStdString(*highlighted_));
    else if (!rows().empty()) emit chosen(QString::fromStdString(rows().front().id));
}

}  // namespace quirewell
