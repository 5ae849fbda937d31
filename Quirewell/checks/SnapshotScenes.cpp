// The script of the snapshot harness: start-up, the tour, the access screen or
// the library scenes (three conversations, search, find, the export sheet in
// both layouts and the window under it, the harness's own export and its verification, a batch and
// the settings window).

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>

#include "Quirewell/checks/StateText.h"
#include "Quirewell/checks/MenuTree.h"
#include "Quirewell/checks/Snapshots.h"
#include "Quirewell/model/AppModel.h"
#include "Quirewell/sheets/ExportSheet.h"
#include "Quirewell/sheets/VerifySheet.h"
#include "Quirewell/window/Verification.h"
#include "Quirewell/shared/Appearance.h"
#include "Quirewell/tour/Tour.h"
#include "core/pdf/VerifierSummary.h"
#include "core/text/ExportText.h"

namespace quirewell::Snapshots {

namespace {

using Kind = AppModel::State::Kind;

QString title(const Conversation& conversation, const AppModel& model) {
    return QString::fromStdString(conversation.title(model.words()));
}

// resize sets the content size, while frameGeometry and move work on the window with its frame, so
// the framed window is what gets centred. On a free area of 1920×1080 at the origin and with no
// frame, the top left lands on 320, 130. Without a screen the window keeps its place.
void sizeAndCentre(QWidget* main) {
    main->resize(1280, 820);
    if (QScreen* screen = main->screen()) {
        QRect frame = main->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        main->move(frame.topLeft());
    }
}

void endTour(Tour& tour) {
    tour.setStep(std::nullopt);
    tour.cleanUp();
}

// poll waits while its condition holds, so indexing gets up to 10 s (40 tries of 0.25 s) and the
// first matches as long again. Indexing goes first so that the search runs over a finished index,
// unless the time runs out.
void search(AppModel& model, QWidget* main, const QString& folder) {
    poll(40, [&] { return model.indexingMessages(); });
    model.setSearch("late");
    poll(40, [&] { return model.messageMatches().empty(); });
    wait(600);
    // A list of its own, taken after the wait, so the report line and the hit opened below come
    // from the same result.
    const std::vector<AppModel::MessageMatch> matches = model.messageMatches();
    QStringList hits;
    for (const AppModel::MessageMatch& match : matches)
        hits << QString("%1 (%2)").arg(title(match.conversation, model)).arg(match.hit.count);
    lines() << "search: " + hits.join(", ");
    if (matches.empty()) lines() << "FAIL search found nothing";
    else model.openHit(matches.front().hit);
    wait(2000);
    const QString opened = model.thread() ? title(model.thread()->conversation, model) : QString("none");
    lines() << "search opened: " + opened + ", find " + model.find().status().value_or(QString());
    capture("12-search", [main] { return main; }, folder);
}

// Runs before and after the find scene: the first call drops the find state left by the search
// scene, the second keeps the find bar out of the pictures that follow.
void hideFind(AppModel& model) {
    model.find().setShown(false);
    model.find().setTarget(std::nullopt);
    model.find().refresh();
}

void find(AppModel& model, QWidget* main, const QString& folder) {
    hideFind(model);
    model.setSearch("");
    select(model, "Orla Venn");
    model.find().show();
    model.find().setText("tonight");
    wait(1500);
    lines() << "find: " + model.find().status().value_or(QString());
    capture("13-find", [main] { return main; }, folder);
    hideFind(model);
    wait(400);
}

// The sheet, and once the window under it, which must look as it does without
// a sheet.
void exportSheet(AppModel& model, QWidget* main, const QString& scene, ExportLayout layout, const QString& folder,
                 bool withWindow) {
    // Set before the sheet opens, since the layout is a static of the sheet class and not an
    // argument of setShowExport.
    ExportSheet::snapshotLayout = layout;
    model.setShowExport(true);
    wait(6000);
    capture(scene, sheet, folder);
    if (withWindow) capture(scene + "-window", [main] { return main; }, folder);
    model.setShowExport(false);
}

QString summaryTitle(const Verifier::Outcome& outcome, const ExportText& words) {
    const Verifier::Summary summary = Verifier::summary(outcome, words.language.raw(), words.locale);
    return QString::fromStdString(summary.title);
}

// Null both when no sheet is up and when the one that is up has another class, so callers need a
// single test.
VerifySheet* verifySheet() { return qobject_cast<VerifySheet*>(sheet()); }

// The harness's export, the sheet on its finished page, then the
// verification of that file. The export goes into the snapshot folder.
void exportAndVerify(AppModel& model, std::shared_ptr<const MessageThread> thread, const QString& folder) {
    // The name is read from the thread here, before the thread is moved into exportPDF below.
    const std::filesystem::path to = exportDestination(folder, model.suggestedName(*thread, ExportFormat::pdf));
    const std::optional<ExportJob::Exported> result =
        exportPDF(model, std::move(thread), model.options(ExportLayout::record), to);
    if (!result) {
        lines() << "FAIL export";
        return;
    }
    lines() << QString("export: %1 pages, %2 messages").arg(result->pages.value_or(0)).arg(result->messages);
    // The phase is a static as well: set before the sheet opens, it puts the sheet on its finished
    // page, and it is reset after the picture so that later sheets do not start there.
    ExportSheet::snapshotPhase = ExportSheet::Phase::done(*result);
    model.setShowExport(true);
    wait(1200);
    capture("08-exported", sheet, folder);
    model.setShowExport(false);
    ExportSheet::snapshotPhase.reset();
    wait(700);

    // The way Verify an Export… goes: the verify sheet follows the check and shows its outcome.
    Verification::start(model, QString::fromStdString(to.string()));
    // Up to 10 s for a verify sheet that also has a result; a sheet still checking keeps the poll
    // going. After that the report line says none.
    poll(40, [] { return !(verifySheet() && verifySheet()->result()); });
    const VerifySheet* shown = verifySheet();
    lines() << "verify: " + (shown && shown->result() ? summaryTitle(shown->result()->outcome, model.words()) : QString("none"));
    capture("09-verified", sheet, folder);
    // Looked up afresh, because capture ran the event loop and the sheet seen above may be gone by
    // now.
    if (VerifySheet* open = verifySheet()) open->close();
    wait(700);
}

void settings(QWidget* main, const QString& folder) {
    // Opens the settings through the item of the first menu whose key is a comma. With no such
    // item nothing is triggered, and the windows line below still tells which windows were up.
    if (QMenuBar* bar = MenuTree::mainMenu(); bar && !bar->actions().isEmpty())
        if (QMenu* appMenu = bar->actions().first()->menu())
            for (QAction* item : appMenu->actions())
                if (MenuTree::keys(item).key == ",") {
                    item->trigger();
                    break;
                }
    wait(1200);
    QStringList windows;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible()) windows << window->windowTitle() + "|" + window->objectName();
    lines() << "windows: " + windows.join(", ");
    capture("11-settings", [main] { return settingsWindow(main); }, folder);
}

// Expects a model that is ready. Conversations are chosen by fixed titles; when one is missing,
// select leaves the earlier selection, so the picture shows the conversation before it.
void library(AppModel& model, QWidget* main, Tour* tour, const QString& folder) {
    const auto onMain = [main] { return main; };
    select(model, "Bram Calloway");
    if (tour) {
        tour->setStep(Tour::Step::yours);
        wait(800);
        capture("tour-4-ready", onMain, folder);
        endTour(*tour);
        wait(600);
    }
    capture("02-thread", onMain, folder);
    select(model, "Orla Venn");
    capture("03-thread-photos", onMain, folder);
    select(model, "Weekend Hiking");
    capture("04-group", onMain, folder);
    search(model, main, folder);
    find(model, main, folder);

    select(model, "Bram Calloway");
    exportSheet(model, main, "07-export", ExportLayout::record, folder, true);
    wait(700);
    exportSheet(model, main, "07-export-book", ExportLayout::book, folder, false);
    // Back to record, so that the static does not carry the book layout into the sheet that
    // exportAndVerify opens.
    ExportSheet::snapshotLayout = ExportLayout::record;
    wait(700);
    // exportAndVerify dereferences the thread, so there must be one. Leaving here also skips the
    // batch and the settings window.
    if (!model.thread()) {
        lines() << "FAIL no thread";
        return;
    }
    exportAndVerify(model, model.thread(), folder);

    // The first three distinct ids: a set holds an id once, so a repeated one does not use up a
    // place. With fewer than three, all of them are selected.
    std::set<std::string> batch;
    for (const Conversation& conversation : model.conversations()) {
        if (batch.size() == 3) break;
        batch.insert(conversation.id);
    }
    model.setSelection(batch);
    wait(1200);
    capture("10-batch", onMain, folder);
    settings(main, folder);
}

}  // namespace

void scenes(const QString& folder) {
    // Holding the shared pointer keeps the model alive through the nested event loops of the whole
    // script.
    std::shared_ptr<AppModel> model = AppModel::current();
    if (!model) {
        lines() << "FAIL no model";
        return;
    }
    wait(2000);
    QWidget* main = mainWindow();
    if (!main) {
        lines() << "FAIL no main window";
        return;
    }
    sizeAndCentre(main);
    poll(40, [&] { return model->state().kind == Kind::loading; });
    Tour* tour = currentTour();
    if (tour && tour->step()) {
        if (model->state().kind == Kind::noAccess) tourScenes(*tour, main, folder);
        else endTour(*tour);
        wait(800);
    }
    // The state is read again here, since it can change while the tour scenes run.
    switch (model->state().kind) {
    case Kind::noAccess:
        capture("01-full-disk-access", [main] { return main; }, folder);
        return;
    case Kind::ready:
        library(*model, main, tour, folder);
        return;
    default:
        lines() << "FAIL state " + StateText::of(model->state());
    }
}

// Follows the tour's own order, from the sample through export and pages to the last step, so it
// expects a tour still on its first step. What it exports is the tour's sample, not the main
// model.
void tourScenes(Tour& tour, QWidget* main, const QString& folder) {
    const auto onMain = [main] { return main; };
    const auto sampleThread = [&tour]() -> std::shared_ptr<const MessageThread> {
        AppModel* sample = tour.sample();
        return sample ? sample->thread() : nullptr;
    };
    poll(60, [&] { return !sampleThread(); });
    const std::shared_ptr<const MessageThread> thread = sampleThread();
    if (!thread) {
        lines() << "FAIL tour: no sample";
        return;
    }
    // No event runs between fetching the thread and this line, so the sample model it came from is
    // still there to dereference.
    lines() << QString("tour: %1 %2 messages").arg(title(thread->conversation, *tour.sample())).arg(thread->messages.size());
    wait(600);
    capture("tour-1-sample", onMain, folder);

    tour.next();
    wait(600);
    capture("tour-2-export", onMain, folder);
    if (AppModel* sample = tour.sample()) sample->setShowExport(true);
    wait(3000);
    capture("tour-2-sheet", sheet, folder);

    // The pages line counts the page images the tour holds once they came (or the poll ended).
    const auto pagesShown = [&tour](const char* layout) {
        // Up to 20 s for the first page images; a count of 0 in the line below means that none had
        // come by then.
        poll(80, [&tour] { return tour.pages().empty(); });
        lines() << QString("tour: %1 %2 pages").arg(layout).arg(tour.pages().size());
        wait(600);
    };
    tour.export_(ExportLayout::book, std::nullopt, std::nullopt);
    pagesShown("Book");
    capture("tour-3-book", onMain, folder);
    tour.show(ExportLayout::record);
    pagesShown("Record");
    capture("tour-3-record", onMain, folder);

    tour.next();
    wait(800);
    capture("tour-4-access", onMain, folder);
    // Ended here so that scenes can go on to picture the access screen without the tour over it.
    endTour(tour);
}

}  // namespace quirewell::Snapshots
