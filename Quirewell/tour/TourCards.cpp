#include "Quirewell/tour/TourCards.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QToolButton>

#include "Quirewell/detail/DetailPane.h"
#include "Quirewell/model/AppModel.h"
#include "Quirewell/tour/CoachCard.h"
#include "Quirewell/tour/Tour.h"

namespace quirewell::TourCards {

namespace {

bool mainWaitsForAccess() {
    const std::shared_ptr<AppModel> main = AppModel::current();
    return main && main->state().kind == AppModel::State::Kind::noAccess;
}

// The detail pane's card row, in the window colour like the toolbar above it.
class CardRow : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Window));
    }
};

void showCard(CoachCard* card, bool due) {
    if (card->isVisibleTo(card->parentWidget()) != due) card->setVisible(due);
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
    const auto refresh = [card, &model, &tour] {
        const bool due = model.isSample() && tour.step() == Tour::Step::sample && !model.conversations().empty();
        if (due) {
            card->setText(sidebarText(mainWaitsForAccess()));
            card->resize(card->width(), card->heightForWidth(card->width()));
            const int leading = 12;
            card->move(card->isRightToLeft() ? card->parentWidget()->width() - leading - card->width() : leading, 60);
            card->raise();
        }
        showCard(card, due);
    };
    QObject::connect(&tour, &Tour::changed, card, refresh);
    QObject::connect(&model, &AppModel::conversationsChanged, card, refresh);
    if (const std::shared_ptr<AppModel> main = AppModel::current(); main && main.get() != &model)
        QObject::connect(main.get(), &AppModel::stateChanged, card, refresh);
    refresh();
}

void attachToDetail(AppModel& model, Tour& tour, DetailPane& detail) {
    auto* row = new CardRow;
    row->setObjectName("tourCardRow");
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 2, 8, 8);
    layout->addStretch(1);

    CoachCard::Content exportStep;
    exportStep.step = Tour::Step::export_;
    exportStep.text = QCoreApplication::translate("Tour", "Click Export at the top right to make a PDF of it.");
    exportStep.arrow = CoachCard::Arrow::topTrailing;
    exportStep.onSkip = [&tour] { tour.end(); };
    exportStep.width = 250;
    auto* exportCard = new CoachCard(exportStep);
    layout->addWidget(exportCard);

    CoachCard::Content lastStep;
    lastStep.step = Tour::Step::yours;
    lastStep.text = QCoreApplication::translate("Tour", "Now pick one of your own conversations and click Export.");
    lastStep.arrow = CoachCard::Arrow::topTrailing;
    lastStep.nextTitle = QCoreApplication::translate("Tour", "Got it");
    lastStep.onNext = [&tour] { tour.end(); };
    lastStep.nextKey = QKeySequence(Qt::Key_Escape);
    lastStep.width = 270;
    auto* lastCard = new CoachCard(lastStep);
    layout->addWidget(lastCard);

    const auto refresh = [row, exportCard, lastCard, &model, &tour] {
        const bool sheetClosed = !model.showExport();
        const bool exportDue = model.isSample() && tour.step() == Tour::Step::export_ && sheetClosed;
        const bool lastDue = !model.isSample() && tour.step() == Tour::Step::yours && sheetClosed;
        showCard(exportCard, exportDue);
        showCard(lastCard, lastDue);
        row->setVisible(exportDue || lastDue);
    };
    QObject::connect(&tour, &Tour::changed, row, refresh);
    QObject::connect(&model, &AppModel::showExportChanged, row, refresh);
    // Exporting one of the person's own conversations completes the tour.
    QObject::connect(detail.exportButton(), &QToolButton::clicked, row, [&model, &tour] {
        if (!model.isSample() && tour.step() == Tour::Step::yours) tour.end();
    });
    detail.addCoachRow(row);
    refresh();
}

QWidget* accessCard(Tour& tour) {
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
    QObject::connect(&tour, &Tour::changed, holder, [holder, &tour] {
        holder->setVisible(tour.step() == Tour::Step::yours);
    });
    return holder;
}

QWidget* exportSheetRow(AppModel& model, ExportLayout layout) {
    auto* tour = qobject_cast<Tour*>(model.tour());
    if (!model.isSample() || !tour) return nullptr;
    CoachCard::Content content;
    content.step = Tour::Step::export_;
    content.text = exportSheetText(layout);
    content.arrow = CoachCard::Arrow::bottomTrailing;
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
