/*
 * Builds the coach cards of the sidebar, detail pane, access screen and export sheet and decides
 * when they show. The attach functions make their cards once, hidden, and connect a refresh
 * closure to signals of the tour and the model; it works out from their current state whether a
 * card is due. A GeometryFollower moves the floating cards when the widgets around them change.
 * Clicks go back through Tour::next() and Tour::end(), and changed() runs the closures again.
 * Those closures hold plain references, so the model and the tour must outlive the floating cards.
 */
#include "Quirewell/tour/TourCards.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QPointer>
#include <QToolButton>

#include <functional>

#include "Quirewell/detail/DetailPane.h"
#include "Quirewell/model/AppModel.h"
#include "Quirewell/tour/CoachCard.h"
#include "Quirewell/tour/Tour.h"

namespace quirewell::TourCards {

namespace {

// The shared pointer keeps the current model alive while its state is read; with no current model
// the answer is no.
bool mainWaitsForAccess() {
    const std::shared_ptr<AppModel> main = AppModel::current();
    return main && main->state().kind == AppModel::State::Kind::noAccess;
}

void showCard(CoachCard* card, bool due) {
    // isVisibleTo() asks whether the card would show if its parent did, so the comparison also
    // works while the whole sidebar or pane is hidden, when isVisible() would be false. A card
    // already in the wanted state is left untouched.
    if (card->isVisibleTo(card->parentWidget()) != due) card->setVisible(due);
}

// Calls `place` again whenever a watched widget changes size or lays itself
// out again; owned by the card it places.
class GeometryFollower : public QObject {
public:
    GeometryFollower(QObject* owner, std::initializer_list<QWidget*> watched, std::function<void()> place)
        : QObject(owner), place_(std::move(place)) {
        // An entry may be null, as the viewport is when the sidebar has no list; it is skipped.
        for (QWidget* widget : watched)
            if (widget) widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type == QEvent::Resize || type == QEvent::Move || type == QEvent::LayoutRequest || type == QEvent::Show)
            place_();
        // The event is only observed; returning true would keep it from the watched widget.
        return false;
    }

private:
    std::function<void()> place_;
};

// The x of a card `margin` from the leading or trailing edge of its parent.
int edgeX(const CoachCard& card, int margin, bool trailing) {
    // With a parent 300 wide, a card 262 wide and a margin of 12, fromLeft is 12 and fromRight is
    // 300 - 12 - 262 = 26. A right-to-left layout swaps the two, since its trailing edge is the
    // left one.
    const int fromLeft = margin, fromRight = card.parentWidget()->width() - margin - card.width();
    return trailing != card.isRightToLeft() ? fromRight : fromLeft;
}

// The top of the first conversation row's lower edge in the sidebar, where
// the step-1 card points up from; the sidebar's own offset while the list has
// no row laid out.
int belowFirstRow(QWidget& sidebar) {
    constexpr int withoutRow = 60;
    auto* list = sidebar.findChild<QAbstractItemView*>("conversationList");
    if (!list || !list->model() || list->model()->rowCount() == 0 || !list->isVisible()) return withoutRow;
    const QRect row = list->visualRect(list->model()->index(0, 0));
    if (!row.isValid()) return withoutRow;
    // visualRect() answers in viewport coordinates, hence the mapping to the sidebar. bottom() is
    // the last line inside the row, so a row at 0 with height 50 gives 49 + 1 = 50.
    return list->viewport()->mapTo(&sidebar, QPoint(0, row.bottom() + 1)).y();
}

}  // namespace

QString sidebarText(bool waitingForAccess) {
    return waitingForAccess ? QCoreApplication::translate("Tour", "This is a made-up sample conversation. Yours will appear here after one "
                                       "permission at the end of the tour.")
                            : QCoreApplication::translate("Tour", "This is a made-up sample conversation — yours will appear here.");
}

QString exportSheetText(ExportLayout layout) {
    return layout == ExportLayout::book ? QCoreApplication::translate("Tour", "Book is chosen. Click Export to see its pages — nothing is saved.")
                                        : QCoreApplication::translate("Tour", "Record is chosen. Click Export to see its pages — nothing is saved.");
}

void attachToSidebar(AppModel& model, Tour& tour, QWidget& sidebar) {
    CoachCard::Content content;
    content.step = Tour::Step::sample;
    content.arrow = CoachCard::Arrow::topLeading;
    content.nextTitle = QCoreApplication::translate("Tour", "Next");
    content.onNext = [&tour] { tour.next(); };
    content.onSkip = [&tour] { tour.end(); };
    content.width = 262;
    auto* card = new CoachCard(content, &sidebar);
    card->hide();
    const auto place = [card, &sidebar] { card->move(edgeX(*card, 12, false), belowFirstRow(sidebar)); };
    const auto refresh = [card, place, &model, &tour] {
        // The card is made for whichever model the sidebar shows; isSample() keeps it away from
        // the person's own. With no conversations there is no row to point at, so it waits for
        // conversationsChanged.
        const bool due = model.isSample() && tour.step() == Tour::Step::sample && !model.conversations().empty();
        if (due) {
            card->setText(sidebarText(mainWaitsForAccess()));
            // Placed before it is shown, because the follower skips a hidden card and its last
            // position may be out of date.
            place();
            card->raise();
        }
        showCard(card, due);
    };
    auto* list = sidebar.findChild<QAbstractItemView*>("conversationList");
    // The list's viewport is watched as well, since the card's y depends on where the first row is
    // laid out. The list has to be in the sidebar by now to be watched.
    new GeometryFollower(card, {&sidebar, list ? list->viewport() : nullptr}, [card, place] {
        if (card->isVisible()) place();
    });
    QObject::connect(&tour, &Tour::changed, card, refresh);
    QObject::connect(&model, &AppModel::conversationsChanged, card, refresh);
    // The words depend on the current model's access state, so a change there must refresh a card
    // that belongs to another model. The card is the receiver, so the connection ends with it.
    if (const std::shared_ptr<AppModel> main = AppModel::current(); main && main.get() != &model)
        QObject::connect(main.get(), &AppModel::stateChanged, card, refresh);
    refresh();
}

// The pane's cards float over its content at the trailing edge, just below
// the toolbar with their pointers up at Export, and move nothing under them.
void attachToDetail(AppModel& model, Tour& tour, DetailPane& detail) {
    CoachCard::Content exportStep;
    exportStep.step = Tour::Step::export_;
    exportStep.text = QCoreApplication::translate("Tour", "Click Export at the top right to make a PDF of it.");
    exportStep.arrow = CoachCard::Arrow::topTrailing;
    exportStep.onSkip = [&tour] { tour.end(); };
    exportStep.width = 250;
    auto* exportCard = new CoachCard(exportStep, &detail);

    CoachCard::Content lastStep;
    lastStep.step = Tour::Step::yours;
    lastStep.text = QCoreApplication::translate("Tour", "Now pick one of your own conversations and click Export.");
    lastStep.arrow = CoachCard::Arrow::topTrailing;
    lastStep.nextTitle = QCoreApplication::translate("Tour", "Got it");
    lastStep.onNext = [&tour] { tour.end(); };
    lastStep.nextKey = QKeySequence(Qt::Key_Escape);
    lastStep.width = 270;
    auto* lastCard = new CoachCard(lastStep, &detail);

    const auto place = [&detail](CoachCard* card) {
        // Two pixels are left free below the toolbar: one from 0 with height 52 has its bottom at
        // 51, which puts the card at 54.
        card->move(edgeX(*card, 8, true), detail.toolbar()->geometry().bottom() + 1 + 2);
    };
    for (CoachCard* card : {exportCard, lastCard}) {
        card->hide();
        new GeometryFollower(card, {&detail, detail.toolbar()}, [card, place] { place(card); });
    }
    // Step and model decide together: isSample() makes the two cards exclude each other, and an
    // open export sheet hides both. exportCard is the receiver for both cards' updates, which
    // works because the two share a parent and go together.
    const auto refresh = [exportCard, lastCard, place, &model, &tour] {
        const bool sheetClosed = !model.showExport();
        const bool exportDue = model.isSample() && tour.step() == Tour::Step::export_ && sheetClosed;
        const bool lastDue = !model.isSample() && tour.step() == Tour::Step::yours && sheetClosed;
        for (auto [card, due] : {std::pair{exportCard, exportDue}, std::pair{lastCard, lastDue}}) {
            if (due) {
                place(card);
                card->raise();
            }
            showCard(card, due);
        }
    };
    QObject::connect(&tour, &Tour::changed, exportCard, refresh);
    QObject::connect(&model, &AppModel::showExportChanged, exportCard, refresh);
    // Exporting one of the person's own conversations completes the tour.
    QObject::connect(detail.exportButton(), &QToolButton::clicked, exportCard, [&model, &tour] {
        // On the sample the same click belongs to step 2 and must leave the tour running.
        if (!model.isSample() && tour.step() == Tour::Step::yours) tour.end();
    });
    refresh();
}

QWidget* accessCard(Tour& tour) {
    // Returned without a parent; the caller takes ownership by putting it into its screen. The
    // explicit hide() below also keeps it hidden when that screen is shown.
    auto* holder = new QWidget;
    holder->setObjectName("tourAccessCard");
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    CoachCard::Content content;
    content.step = Tour::Step::yours;
    content.text = QCoreApplication::translate("Tour", "To see your own messages, follow the three steps below.");
    content.arrow = CoachCard::Arrow::bottom;
    content.nextTitle = QCoreApplication::translate("Tour", "Got it");
    content.onNext = [&tour] { tour.end(); };
    content.nextKey = QKeySequence(Qt::Key_Escape);
    content.width = 300;
    layout->addWidget(new CoachCard(content), 0, Qt::AlignHCenter);
    // Until the screen takes it, showing it would make it a window of its own.
    if (tour.step() != Tour::Step::yours) holder->hide();
    // The holder must have its parent before changed() arrives at step yours, for the reason given
    // above.
    QObject::connect(&tour, &Tour::changed, holder, [holder, &tour] {
        holder->setVisible(tour.step() == Tour::Step::yours);
    });
    return holder;
}

QWidget* exportSheetRow(AppModel& model, ExportLayout layout) {
    // The cast gives null when the model has no tour or another kind of object, and then there is
    // no row.
    auto* tour = qobject_cast<Tour*>(model.tour());
    if (!model.isSample() || !tour) return nullptr;
    CoachCard::Content content;
    content.step = Tour::Step::export_;
    content.text = exportSheetText(layout);
    content.arrow = CoachCard::Arrow::bottomTrailing;
    // A QPointer instead of a reference: the sheet can still be open after the tour is destroyed,
    // and Skip then does nothing.
    content.onSkip = [tour = QPointer<Tour>(tour)] {
        if (tour) tour->end();
    };
    content.escapeSkips = false;
    content.width = 250;
    auto* row = new QWidget;
    row->setObjectName("tourSheetCardRow");
    auto* layoutRow = new QHBoxLayout(row);
    layoutRow->setContentsMargins(0, 0, 0, 0);
    layoutRow->addStretch(1);
    layoutRow->addWidget(new CoachCard(content));
    return row;
}

}  // namespace quirewell::TourCards
