// The export sheet over the sample library with a fake writer: its phases
// (choose, working, done, failed, cancelled; Try Again; Cancel then a new
// start), closing while a run is under way, the panel each format asks for,
// "lastLayout", the result page's texts, folder names, the preview's pause and
// HTML estimate, the settings link and the shortcuts over the sheet, the
// stores refused as destinations, and one real export compared byte for byte
// with the export job.

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <set>
#include <future>
#include <thread>
#include <tuple>

#include "Quirewell/model/AppDefaults.h"
#include "Quirewell/model/ExportMeasure.h"
#include "Quirewell/sheets/CoverRow.h"
#include "Quirewell/sheets/CoverTile.h"
#include "Quirewell/sheets/ExportPanel.h"
#include "Quirewell/sheets/ExportPreview.h"
#include "Quirewell/sheets/ExportSheet.h"
#include "Quirewell/sheets/ExportTexts.h"
#include "Quirewell/shared/Label.h"
#include "Quirewell/tests/support/QtTestSupport.h"
#include "Quirewell/tests/support/ThreadMaker.h"
#include "Quirewell/tests/support/WindowTestSupport.h"
#include "core/export/AttachmentMedia.h"
#include "core/export/ExportFiles.h"
#include "core/pdf/ExportJob.h"
#include "core/pdf/PDFRenderer.h"
#include "core/text/ExportText.h"
#include "core/tests/support/TestSupport.h"

namespace quirewell {
namespace {

using test::waitUntil;
using Kind = ExportSheet::Phase::Kind;

// Runs the export sheet and checks what it shows, what it asks for and what it hands to the
// export. Most tests use SheetFixture, whose model writes through FakeJobs: a write records its
// arguments on a worker thread, blocks on a promise and ends the way the test decides, while a
// stored answer replaces the save panel. Results reach the sheet later, so tests wait for a phase
// instead of reading it at once. Tests of real output take a model with the real writers and
// compare with ExportJob.
ExportJob::Exported fakeResult(const std::filesystem::path& to) {
    ExportJob::Exported result;
    result.url = to;
    result.messages = 3;
    result.count = 1;
    return result;
}

// Each write waits until the test lets it finish, and records what it was given.
struct FakeJobs {
    // One recorded write. The promise is shared between this record and the blocked writer, so it
    // lives as long as either needs it. The run's own stop function is kept too, so a test can ask
    // whether that very run was told to stop.
    struct Call {
        ExportFormat format = ExportFormat::pdf;
        std::filesystem::path to;
        ExportOptions options;
        std::shared_ptr<std::promise<int>> release;  // 0 returns, 1 throws a failure, 2 ends stopped
        std::function<bool()> stop;
    };
    // Guards calls, which a write extends on its own thread while the test reads it.
    std::mutex mutex;
    // In the order the writes began, so call(1) is the second run even while the first is still
    // held.
    std::vector<Call> calls;
    std::vector<std::pair<ExportFormat, QString>> panels;
    std::vector<int> batchPanels;  // the number of conversations each folder panel was for
    // The panel's answer for the next start; no value means the panel was cancelled. The fake
    // write creates nothing at this path and only returns it in its result.
    std::optional<std::filesystem::path> destination = std::filesystem::path("/tmp/quirewell-sheet-test/out.pdf");

    // A held batch in place of the real one, when set.
    std::function<ExportJob::Exported(Library&, const std::vector<Conversation>&, const ExportJob::Batch&,
                                      const ExportJob::Run&)>
        batch;

    ExportWriters writers() {
        ExportWriters writers;
        writers.batch = [this](Library& library, const std::vector<Conversation>& conversations,
                               const ExportJob::Batch& given, const ExportJob::Run& run) {
            // Looked up when the batch runs and not when the writers are made, so a test can set
            // it although SetUp has already built the model.
            if (batch) return batch(library, conversations, given, run);
            return ExportJob::exportBatch(library, conversations, given, AttachmentMedia::shared(), run);
        };
        writers.write = [this](const MessageThread&, ExportFormat format, const ExportOptions& options,
                               const std::filesystem::path& to, const ExportJob::Run& run) {
            // The future is taken before the call is recorded. As soon as count() grows, the test
            // may set the value, and a value set before get() is simply kept.
            auto release = std::make_shared<std::promise<int>>();
            auto waiting = release->get_future();
            {
                // The lock ends with this block, before the wait. Held any longer, it would block
                // count() and call(), and the test could never reach the promise to release the
                // write.
                std::lock_guard lock(mutex);
                calls.push_back({format, to, options, release, run.control.stop});
            }
            // Comes after the record, so a test that sees one call can then wait for the fraction
            // 0.5.
            run.control.report(0.5);
            const int end = waiting.get();
            // The detail text is one that must not reach the user, so tests can look for it in the
            // sheet's message.
            if (end == 1) throw ExportFiles::Failure(ExportFiles::Failure::Kind::noSpace, "raw system text");
            if (end == 2) throw ExportFiles::Failure(ExportFiles::Failure::Kind::stopped, "raw system text");
            return fakeResult(to);
        };
        return writers;
    }
    // The standard services with the panel and the clock replaced. The panel reads destination at
    // each call, so a test may change it after the sheet is made.
    ExportSheet::Services services() {
        auto services = ExportSheet::Services::standard();
        services.chooseDestination = [this](QWidget*, ExportFormat format, bool many, int size, const QString& name) {
            // A batch asks for a folder and passes the number of conversations; a single export
            // passes a suggested name. Two lists keep them apart, so a test can also see that the
            // wrong panel was not asked for.
            if (many) batchPanels.push_back(size);
            else panels.push_back({format, name});
            return destination;
        };
        // A fixed moment, so nothing derived from the current time differs between two runs.
        services.now = [] { return Date{800000000.0}; };
        return services;
    }
    size_t count() {
        std::lock_guard lock(mutex);
        return calls.size();
    }
    // Returns a copy, because a later write may make the vector move its elements once the lock is
    // released. An index beyond the recorded calls throws.
    Call call(size_t i) {
        std::lock_guard lock(mutex);
        return calls.at(i);
    }
};

// Gives each test a model with its thread loaded and the held writers in place. A test that needs
// the real writers replaces the model in its own body.
struct SheetFixture : ::testing::Test {
    void SetUp() override {
        // The layout is remembered beyond a single sheet, so the choice of an earlier test would
        // otherwise decide which card the next one opens with.
        AppDefaults::store().remove("lastLayout");
        model = readyModel({.writers = jobs.writers()});
        // A fatal failure in SetUp keeps GoogleTest from running the test body, which would use
        // the missing model.
        ASSERT_TRUE(model);
    }
    // A model over the sample library with its thread open; the real writers without services.
    static std::shared_ptr<AppModel> readyModel(AppModel::Services services = {}) {
        auto made = test::mainModel(test::sampleLibrary(), std::move(services));
        // Both conditions count: a thread has to be there, and no load may be under way that could
        // still replace it. If that takes too long the result is null, which callers must check.
        if (!waitUntil([&] { return made->thread() && !made->threadLoading(); })) return nullptr;
        return made;
    }
    // The sheet has no parent, so the caller owns it alone. Defaults such as "lastLayout" have to
    // be set before this call if the sheet is to start with them.
    std::unique_ptr<ExportSheet> makeSheet() {
        return std::make_unique<ExportSheet>(*model, nullptr, jobs.services());
    }
    std::shared_ptr<AppModel> model;
    FakeJobs jobs;
};

// Takes one sheet through all its phases with four writes. The first two overlap, which shows that
// a result belongs to its run and not to the sheet.
TEST_F(SheetFixture, PhasesFollowTheRunAndCancelDetachesTheOldRun) {
    auto sheet = makeSheet();
    EXPECT_EQ(sheet->layout(), ExportLayout::record);  // no "lastLayout" yet
    sheet->start();
    EXPECT_EQ(sheet->phase().kind, Kind::working);
    // Stored when the run starts, while the write is still held, so it doesn't depend on how the
    // export ends.
    EXPECT_EQ(AppDefaults::store().string("lastLayout"), "record");
    ASSERT_TRUE(waitUntil([&] { return jobs.count() == 1; }));
    EXPECT_TRUE(waitUntil([&] { return sheet->phase().fraction == 0.5; }));

    // Cancel returns at once; a new start owns the sheet; the old run's late
    // result changes nothing.
    sheet->cancel();
    EXPECT_EQ(sheet->phase().kind, Kind::choose);
    // The old write is still blocked at this point; cancelling only tells it to stop and doesn't
    // wait for it.
    EXPECT_TRUE(jobs.call(0).stop());
    sheet->start();
    ASSERT_TRUE(waitUntil([&] { return jobs.count() == 2; }));
    // Each run has its own stop. If the two shared one, the earlier cancel would end the new run
    // as well.
    EXPECT_FALSE(jobs.call(1).stop());
    jobs.call(0).release->set_value(0);
    // Gives the old run's success time to arrive. Without the pause, the check below would pass
    // simply because nothing had come in yet.
    test::spin(100);
    EXPECT_EQ(sheet->phase().kind, Kind::working);
    // Cancel still reaches the new run.
    jobs.call(1).release->set_value(1);
    ASSERT_TRUE(waitUntil([&] { return sheet->phase().kind == Kind::failed; }));
    EXPECT_EQ(sheet->phase().message, ExportTexts::failureText(ExportFiles::Failure(
                                          ExportFiles::Failure::Kind::noSpace, "raw system text")));
    EXPECT_FALSE(sheet->phase().message.contains("raw system text"));
    // Try Again leads back to the choices and doesn't start a run by itself, so the next write
    // needs its own start().
    sheet->findChild<QPushButton*>("tryAgain")->click();
    EXPECT_EQ(sheet->phase().kind, Kind::choose);

    // A run that ends stopped goes back to the choices, never to a failure.
    sheet->start();
    ASSERT_TRUE(waitUntil([&] { return jobs.count() == 3; }));
    jobs.call(2).release->set_value(2);
    ASSERT_TRUE(waitUntil([&] { return sheet->phase().kind == Kind::choose; }));
    EXPECT_TRUE(sheet->phase().message.isEmpty());

    sheet->start();
    ASSERT_TRUE(waitUntil([&] { return jobs.count() == 4; }));
    jobs.call(3).release->set_value(0);
    ASSERT_TRUE(waitUntil([&] { return sheet->phase().kind == Kind::done; }));
    EXPECT_EQ(sheet->phase().result->url, *jobs.destination);
}

// Unlike the test above, no second run takes over here: the sheet rests at the choices, and the
// late success must not move it to the result page.
TEST_F(SheetFixture, AResultAfterCancelIsDiscarded) {
    auto sheet = makeSheet();
    sheet->start();
    ASSERT_TRUE(waitUntil([&] { return jobs.count() == 1; }));
    sheet->cancel();
    jobs.call(0).release->set_value(0);
    test::spin(150);
    EXPECT_EQ(sheet->phase().kind, Kind::choose);
}

TEST_F(SheetFixture, ClosingTheSheetStopsTheRunAndLeavesNoFile) {
    test::TempDir place("quirewell-sheet-close");
    jobs.destination = place / "out.pdf";
    // The held write goes on to the real one once it sees its stop.
    auto services = jobs.services();
    ExportWriters writers;
    std::atomic<bool> returned{false};
    // Holds the run until the sheet has closed, then calls the real write with the same run, whose
    // stop already answers true. That way the real export meets a stop without depending on
    // timing.
    writers.write = [&](const MessageThread& thread, ExportFormat format, const ExportOptions& options,
                        const std::filesystem::path& to, const ExportJob::Run& run) {
        while (!run.control.stop()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // Sets the flag in a destructor, so it is set both when the real write returns and when it
        // ends by throwing.
        struct Returned {
            std::atomic<bool>& flag;
            ~Returned() { flag = true; }
        } mark{returned};
        return ExportJob::write(thread, format, options, to, AttachmentMedia::shared(), run);
    };
    // The fixture's model still carries the held writers, so a new one is built around this write.
    // The spy has to be attached after that, or it would listen to the old model.
    model = readyModel({.writers = writers});
    ASSERT_TRUE(model);
    QSignalSpy told(model.get(), &AppModel::abandonedExportFailed);
    auto sheet = std::make_unique<ExportSheet>(*model, nullptr, services);
    sheet->open();
    sheet->start();
    ASSERT_EQ(sheet->phase().kind, Kind::working);
    sheet->reject();
    ASSERT_TRUE(waitUntil([&] { return returned.load(); }));
    // The writer has returned, but a signal about it could still be on its way; the pause lets it
    // arrive before the count is checked.
    test::spin(100);
    EXPECT_FALSE(std::filesystem::exists(*jobs.destination));
    EXPECT_TRUE(std::filesystem::is_empty(place.path())) << "no temporary file either";
    EXPECT_EQ(told.count(), 0) << "a stop is no failure";
}

TEST_F(SheetFixture, AFailureAfterTheSheetClosedIsStillTold) {
    QWidget window;
    std::optional<QString> shown;
    // Stands in for the main window: the model's signal leads to a message box under this widget,
    // which is found by its object name and whose text is copied for the check.
    QObject::connect(model.get(), &AppModel::abandonedExportFailed, &window, [&](const ExportResult& result) {
        ExportSheet::tellLateFailure(&window, result);
        if (auto* box = window.findChild<QMessageBox*>("lateExportFailure")) shown = box->text();
    });
    auto sheet = makeSheet();
    sheet->start();
    ASSERT_TRUE(waitUntil([&] { return jobs.count() == 1; }));
    sheet->reject();
    // The sheet is gone before the write ends, so the failure can only be told through the model,
    // which lives on.
    sheet.reset();
    EXPECT_TRUE(jobs.call(0).stop()) << "closing is Cancel";
    jobs.call(0).release->set_value(1);  // a full disk all the same
    ASSERT_TRUE(waitUntil([&] { return shown.has_value(); }));
    // The write failed with a detail text, yet the expected message is built from an empty one.
    // That they are equal shows the detail doesn't get into the message.
    EXPECT_EQ(*shown, ExportTexts::failureText(ExportFiles::Failure(ExportFiles::Failure::Kind::noSpace, "")));
}

TEST_F(SheetFixture, TheOpenStoresAreRefusedAsDestinations) {
    // Works on a copy, since this test aims an export at the message store itself.
    test::SampleCopy copy;
    // Made without fake services, so the real write has to refuse the place.
    model = test::mainModel(copy.path());
    ASSERT_TRUE(waitUntil([&] { return model->thread() && !model->threadLoading(); }));
    // Keeps the store's bytes from before the attempts; the last check compares them with the file
    // afterwards.
    const std::string store = test::readFile(copy.messages());
    const QString refused = ExportTexts::failureText(
        ExportFiles::Failure(ExportFiles::Failure::Kind::destinationRefused, ""));
    // Into the store's folder, and onto the store itself as the save panel's answer.
    for (const std::filesystem::path& to : {copy.messages().parent_path() / "Messages with Mom.pdf", copy.messages()}) {
        SCOPED_TRACE(to.string());
        auto services = jobs.services();
        services.chooseDestination = [&](QWidget*, ExportFormat, bool, int, const QString&) { return std::optional(to); };
        ExportSheet sheet(*model, nullptr, services);
        sheet.start();
        // Waits for any end and not just for a failure, so an export that wrongly succeeds is
        // reported at once instead of running into the time limit.
        ASSERT_TRUE(waitUntil([&] { return sheet.phase().kind != Kind::working; }, 60000));
        EXPECT_EQ(sheet.phase().kind, Kind::failed);
        EXPECT_EQ(sheet.phase().message, refused);
    }
    EXPECT_FALSE(std::filesystem::exists(copy.messages().parent_path() / "Messages with Mom.pdf"));
    EXPECT_EQ(test::readFile(copy.messages()), store) << "the store is unchanged";
}

TEST_F(SheetFixture, TheSettingsLinkAndTheQuitShortcutReachTheWindowsCommands) {
    QWidget window;
    int settings = 0, quits = 0;
    // Builds the window's two commands with a counter each. The lambda copies the pointer to its
    // counter, so it stays valid after the loop pass has ended.
    for (auto [name, keys, count] : {std::tuple{"settings", QKeySequence(Qt::CTRL | Qt::Key_Comma), &settings},
                                     std::tuple{"quit", QKeySequence(Qt::CTRL | Qt::Key_Q), &quits}}) {
        auto* action = new QAction(&window);
        action->setObjectName(name);
        action->setShortcut(keys);
        action->setShortcutContext(Qt::ApplicationShortcut);
        QObject::connect(action, &QAction::triggered, &window, [count] { ++*count; });
        window.addAction(action);
    }
    window.show();
    ExportSheet sheet(*model, &window, jobs.services());
    sheet.open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    auto* link = sheet.findChild<QPushButton*>("changeSettings");
    ASSERT_NE(link, nullptr);
    link->click();
    EXPECT_EQ(settings, 1);
    // Qt matches shortcuts against the active window, so the sheet has to be the active one before
    // the key is sent to it.
    QApplication::setActiveWindow(&sheet);
    QTest::keyClick(&sheet, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(quits, 1) << "the window-modal sheet shadows the window's own shortcut";
}

TEST_F(SheetFixture, EachFormatAsksForItsOwnPanelAndACancelledPanelChangesNothing) {
    auto sheet = makeSheet();
    // From here on each panel is answered with a cancel. The sheet then stays at the choices, so
    // the loop can start it again with the next format.
    jobs.destination.reset();
    for (ExportFormat format : {ExportFormat::pdf, ExportFormat::html, ExportFormat::csv}) {
        sheet->setFormat(format);
        sheet->start();
    }
    ASSERT_EQ(jobs.panels.size(), 3u);
    EXPECT_TRUE(jobs.panels[0].second.endsWith(".pdf"));
    // An HTML export becomes a folder, so its suggested name doesn't end in ".html" as a file name
    // would.
    EXPECT_FALSE(jobs.panels[1].second.contains('.') && jobs.panels[1].second.endsWith(".html"));
    EXPECT_TRUE(jobs.panels[2].second.endsWith(".csv"));
    EXPECT_EQ(sheet->phase().kind, Kind::choose);
    // The layout is remembered only once a destination is given, so a cancelled panel leaves the
    // setting absent.
    EXPECT_FALSE(AppDefaults::store().contains("lastLayout"));
}

TEST_F(SheetFixture, LastLayoutChoosesTheCardAndTheTitleReachesTheOptions) {
    AppDefaults::store().setValue("lastLayout", "book");
    auto sheet = makeSheet();
    EXPECT_EQ(sheet->layout(), ExportLayout::book);
    EXPECT_EQ(sheet->typedTitle(), std::nullopt);  // the book's own title
    // Spaces around a title are cut, so this gives "Our Year". A title of spaces alone counts as
    // none, and the book falls back to its own title.
    sheet->setBookTitle("  Our Year  ");
    EXPECT_EQ(sheet->typedTitle(), "Our Year");
    sheet->setBookTitle("   ");
    EXPECT_EQ(sheet->typedTitle(), std::nullopt);
    sheet->setBookTitle("Our Year");
    sheet->pick(ExportLayout::record);
    // The title belongs to the book layout: under the record layout it isn't passed on and its
    // field is gone, but the typed text is kept and returns with the book card.
    EXPECT_EQ(sheet->typedTitle(), std::nullopt);
    EXPECT_EQ(sheet->findChild<QLineEdit*>("bookTitle"), nullptr);
    sheet->pick(ExportLayout::book);
    ASSERT_NE(sheet->findChild<QLineEdit*>("bookTitle"), nullptr);
    EXPECT_EQ(sheet->findChild<QLineEdit*>("bookTitle")->text(), "Our Year");
    sheet->start();
    ASSERT_TRUE(waitUntil([&] { return jobs.count() == 1; }));
    EXPECT_EQ(jobs.call(0).options.title, "Our Year");
    EXPECT_EQ(jobs.call(0).options.layout, ExportLayout::book);
    jobs.call(0).release->set_value(0);
    ASSERT_TRUE(waitUntil([&] { return sheet->phase().kind == Kind::done; }));
}

TEST_F(SheetFixture, ABurstOfChangesGivesOneMeasurementAndStoredResultsComeBack) {
    // The four changes follow each other without a wait, so they fall within the preview's pause
    // and only the last one, CSV, is measured.
    auto sheet = makeSheet();
    sheet->setFormat(ExportFormat::csv);
    sheet->setFormat(ExportFormat::html);
    sheet->setFormat(ExportFormat::pdf);
    sheet->setFormat(ExportFormat::csv);
    ASSERT_TRUE(waitUntil([&] { return sheet->preview().current(sheet->previewKey()).has_value(); }));
    EXPECT_EQ(sheet->preview().started(), 1);
    const QString csvKey = sheet->previewKey();
    // A CSV has no pages, so the measurement leaves the number out instead of giving 0.
    EXPECT_FALSE(sheet->preview().current(csvKey)->pages);
    sheet->setFormat(ExportFormat::pdf);
    ASSERT_TRUE(waitUntil([&] { return sheet->preview().current(sheet->previewKey()).has_value(); }));
    const auto pdf = *sheet->preview().current(sheet->previewKey());
    EXPECT_GE(pdf.pages.value_or(0), 1);
    EXPECT_FALSE(pdf.thumbnail.isNull());
    EXPECT_EQ(pdf.thumbnail.size(), QSize(184, 238));
    // Back to CSV: its stored figures show at once.
    sheet->setFormat(ExportFormat::csv);
    // Read right after the change, without waiting: the figures have to come from the result
    // stored under the CSV's key and not from a new measurement.
    auto* figures = sheet->findChild<Label*>("previewFigures");
    ASSERT_NE(figures, nullptr);
    EXPECT_FALSE(figures->text().contains("…"));
}

// Finds a tile by its object name, such as "cover-none" for the tile without a photo. The result
// is null when no grid is open or it has no such tile. Tiles belong to the grid, so they have to
// be looked up again each time it opens.
CoverTile* gridTile(CoverRow& row, const std::string& id) {
    return row.grid() ? row.grid()->findChild<CoverTile*>(QString::fromStdString("cover-" + id)) : nullptr;
}

TEST_F(SheetFixture, TheCoverRowShowsTheAutomaticPhotoAndTheGridPicks) {
    AppDefaults::store().setValue("lastLayout", "book");
    auto sheet = makeSheet();
    sheet->show();
    CoverRow* row = sheet->coverRow();
    ASSERT_NE(row, nullptr);
    const auto& choices = sheet->cover().choices();
    ASSERT_GE(choices.size(), 3u);
    // While the search runs: an empty grey tile, and the grid marks nothing.
    EXPECT_FALSE(row->tile()->choice());
    row->openGrid();
    for (CoverTile* tile : row->grid()->findChildren<CoverTile*>()) EXPECT_FALSE(tile->selected());
    EXPECT_EQ(row->gridScroll()->viewport()->width(), 398);
    EXPECT_EQ(row->gridScroll()->height(), CoverState::gridHeight(choices.size()));
    row->grid()->close();

    ASSERT_TRUE(waitUntil([&] { return sheet->cover().automatic().has_value(); }));
    // The expected photo comes from the PDF renderer, with the options the sheet would use for a
    // book without a title or a picked cover. The row therefore has to promise the photo that the
    // PDF will show.
    const auto automatic = PDFRenderer::coverPhoto(*model->thread(), sheet->options(ExportLayout::book, {}, {}),
                                                   AttachmentMedia::shared());
    ASSERT_TRUE(automatic);
    EXPECT_EQ(sheet->cover().automatic()->guid, automatic->guid);
    ASSERT_TRUE(row->tile()->choice());
    EXPECT_EQ(row->tile()->choice()->attachment.guid, automatic->guid);
    // No value means automatic, even though a photo is showing; only a pick of another picture or
    // of "none" gives one.
    EXPECT_EQ(sheet->chosenCover(), std::nullopt);

    // Needs a picture that isn't the automatic one: the last choice, or the first when the last is
    // the automatic one itself.
    const std::string other = choices.back().attachment.guid != automatic->guid ? choices.back().attachment.guid
                                                                                : choices.front().attachment.guid;
    struct Click {
        std::string tile;
        std::optional<std::string> chosen;
    };
    // The three kinds of pick in turn. Clicking the automatic photo's own tile isn't a choice but
    // the way back to automatic, so it leaves no value, while "none" is a value of its own.
    for (const Click& click : std::vector<Click>{{other, other}, {automatic->guid, std::nullopt}, {"none", "none"}}) {
        row->openGrid();
        ASSERT_NE(gridTile(*row, automatic->guid), nullptr);
        CoverTile* tile = gridTile(*row, click.tile);
        ASSERT_NE(tile, nullptr) << click.tile;
        QTest::mouseClick(tile, Qt::LeftButton);
        EXPECT_TRUE(waitUntil([&] { return !row->grid() || !row->grid()->isVisible(); })) << "a click closes the grid";
        EXPECT_EQ(sheet->chosenCover(), click.chosen);
        // The preview key names the cover only when it was picked. Going back to the automatic
        // photo gives a key without its id.
        EXPECT_EQ(sheet->previewKey().contains(QString::fromStdString(click.tile)), click.chosen.has_value());
    }

    // The grid marks the choice and scrolls it into the middle.
    sheet->pickCover(choices.back());
    row->openGrid();
    CoverTile* chosen = gridTile(*row, choices.back().attachment.guid);
    ASSERT_NE(chosen, nullptr);
    EXPECT_TRUE(chosen->selected());
    EXPECT_TRUE(row->tile()->choice());
    // The visible part is as high as the tile itself, so the scroll area cuts nothing off at the
    // top or bottom.
    EXPECT_TRUE(chosen->visibleRegion().boundingRect().height() == chosen->height());
    row->grid()->close();

    // The choice holds while hidden, but only a book PDF carries it.
    sheet->pick(ExportLayout::record);
    EXPECT_EQ(sheet->coverRow(), nullptr);
    EXPECT_EQ(sheet->chosenCover(), std::nullopt);
    sheet->pick(ExportLayout::book);
    sheet->setFormat(ExportFormat::html);
    EXPECT_EQ(sheet->coverRow(), nullptr);
    sheet->setFormat(ExportFormat::pdf);
    sheet->start();
    ASSERT_TRUE(waitUntil([&] { return jobs.count() == 1; }));
    // The pick survived the record layout and the HTML format, both of which hide the row, and
    // counts again once the sheet is back at a book PDF.
    EXPECT_EQ(jobs.call(0).options.coverPhoto, choices.back().attachment.guid);
    jobs.call(0).release->set_value(0);
    ASSERT_TRUE(waitUntil([&] { return sheet->phase().kind == Kind::done; }));
}

TEST_F(SheetFixture, ANarrowerRangeDropsAChosenPhotoThatLeavesIt) {
    AppDefaults::store().setValue("lastLayout", "book");
    auto sheet = makeSheet();
    // A copy and not a reference, because the reload below replaces the sheet's list while the
    // test still needs the old one.
    const auto choices = sheet->cover().choices();
    ASSERT_GE(choices.size(), 2u);
    const CoverChoice oldest = choices.back();
    sheet->pickCover(oldest);
    ASSERT_EQ(sheet->chosenCover(), oldest.attachment.guid);

    // Starting one day (86,400 seconds) after the oldest picture's message leaves that message
    // out, and ending two days after the newest keeps that one in.
    model->setCustomStart(oldest.date.adding(86400));
    model->setCustomEnd(choices.front().date.adding(2 * 86400));
    model->setRange(RangeChoice::custom);
    model->loadThread();
    // Exactly one picture may go, the picked one, so the list has to shrink by one.
    ASSERT_TRUE(waitUntil([&] { return sheet->cover().choices().size() == choices.size() - 1; }, 20000));
    EXPECT_EQ(sheet->cover().cover(), std::nullopt) << "back to automatic";
    ASSERT_NE(sheet->coverRow(), nullptr);
    EXPECT_TRUE(sheet->coverRow()->findChild<Label*>("coverLine")->text().contains("newest photo"));
}

// Lets a held batch end even when a test stops early.
struct Release {
    std::promise<void> promise;
    // Shared, so a held batch can keep its own copy to wait on.
    std::shared_future<void> future = promise.get_future().share();
    // A promise takes its value once and throws on a second try. now() runs again from the
    // destructor after a test has called it, so the flag turns that second call into nothing.
    bool done = false;
    void now() {
        if (!done) promise.set_value();
        done = true;
    }
    ~Release() { now(); }
};

TEST_F(SheetFixture, TwoSelectedConversationsExportAsABatchIntoAFolder) {
    Release release;
    std::mutex mutex;
    std::vector<std::string> given;
    std::optional<ExportJob::Batch> seen;
    auto services = jobs.services();
    // Copies what it was given under the lock and only then waits, so the test can look at the
    // arguments while the batch is held. The lambda holds its own copy of the shared future.
    jobs.batch = [&, held = release.future](Library&, const std::vector<Conversation>& conversations,
                                             const ExportJob::Batch& batch, const ExportJob::Run&) {
        {
            std::lock_guard lock(mutex);
            for (const auto& conversation : conversations) given.push_back(conversation.id);
            seen = batch;
        }
        held.wait();
        ExportJob::Exported result;
        result.url = batch.folder;
        result.count = 2;
        result.messages = 30;
        return result;
    };
    const auto& all = model->conversations();
    model->setSelection({all[0].id, all[1].id});
    AppDefaults::store().setValue("lastLayout", "book");
    jobs.destination = std::filesystem::path("/tmp/quirewell-batch-folder");
    ExportSheet sheet(*model, nullptr, services);
    EXPECT_EQ(sheet.title(), "Export 2 Conversations");
    EXPECT_EQ(sheet.findChild<QPushButton*>("export-start")->text(), "Choose Folder…");
    EXPECT_NE(sheet.findChild<QWidget*>("batchSummary"), nullptr);
    EXPECT_EQ(sheet.findChild<QWidget*>("previewBox"), nullptr) << "a thread is open, but two are selected";
    EXPECT_EQ(sheet.findChild<QLineEdit*>("bookTitle"), nullptr);
    EXPECT_EQ(sheet.coverRow(), nullptr);

    sheet.start();
    // One panel, asked for two conversations; the list of single-file panels stays empty.
    EXPECT_EQ(jobs.batchPanels, std::vector<int>{2}) << "a folder, never a file name";
    EXPECT_TRUE(jobs.panels.empty());
    EXPECT_EQ(sheet.phase().kind, Kind::working);
    ASSERT_TRUE(waitUntil([&] {
        std::lock_guard lock(mutex);
        return seen.has_value();
    }));
    {
        std::lock_guard lock(mutex);
        // Compared as sets, so the order in which the batch takes the conversations doesn't
        // matter.
        EXPECT_EQ(std::set<std::string>(given.begin(), given.end()), (std::set<std::string>{all[0].id, all[1].id}));
        EXPECT_EQ(seen->folder, *jobs.destination);
        EXPECT_EQ(seen->options.layout, ExportLayout::book);
        EXPECT_FALSE(seen->options.title);
        EXPECT_FALSE(seen->options.coverPhoto) << "a batch takes no title and no cover";
    }
    EXPECT_EQ(AppDefaults::store().string("lastLayout"), "book");

    // Cancel returns at once, yet a batch that still ends shows its result.
    sheet.cancel();
    // Cancel shows the choices while the batch is still held. Unlike a single export, whose late
    // result is dropped, the finished batch then brings up its result page.
    EXPECT_EQ(sheet.phase().kind, Kind::choose);
    release.now();
    ASSERT_TRUE(waitUntil([&] { return sheet.phase().kind == Kind::done; }));
    EXPECT_EQ(sheet.findChild<Label*>("headline")->text(), "Done — 2 conversations exported.");
    // The result is a folder and not one file: the page offers to show it but has no share button.
    EXPECT_EQ(sheet.findChild<QPushButton*>("share"), nullptr);
    EXPECT_NE(sheet.findChild<QPushButton*>("showInFiles"), nullptr);
}

TEST_F(SheetFixture, TheBatchSummaryNamesSixConversationsAndCountsTheRest) {
    const auto& all = model->conversations();
    ASSERT_GE(all.size(), 7u);
    // The two sides of the limit: with six selected all are named and nothing is added; with
    // seven, six are named and the text ends in "1 more".
    for (size_t selected : {size_t(6), size_t(7)}) {
        std::set<std::string> ids;
        for (size_t i = 0; i < selected; ++i) ids.insert(all[i].id);
        model->setSelection(ids);
        auto sheet = makeSheet();
        const QString names = sheet->findChild<Label*>("batchNames")->text();
        int named = 0;
        for (const Conversation& conversation : sheet->batch())
            if (names.contains(QString::fromStdString(conversation.title(model->words())))) ++named;
        EXPECT_EQ(named, 6) << names.toStdString();
        EXPECT_EQ(names.endsWith("1 more"), selected == 7) << names.toStdString();
    }
}

TEST_F(SheetFixture, ARealBatchWritesTheFilesOfTheJob) {
    model = readyModel();
    ASSERT_TRUE(model);
    test::TempDir folder("quirewell-sheet-batch");
    // The sheet and the job write into folders of their own, so each listing holds the files of
    // one export only.
    std::filesystem::create_directories(folder / "sheet");
    const auto& all = model->conversations();
    model->setSelection({all[0].id, all[1].id});
    auto services = ExportSheet::Services::standard();
    services.chooseDestination = [&](QWidget*, ExportFormat, bool, int, const QString&) {
        return std::optional(folder / "sheet");
    };
    services.now = [] { return Date{800000000.0}; };
    ExportSheet sheet(*model, nullptr, services);
    sheet.setFormat(ExportFormat::csv);
    sheet.start();
    ASSERT_TRUE(waitUntil([&] { return sheet.phase().kind != Kind::working; }, 60000));
    ASSERT_EQ(sheet.phase().kind, Kind::done) << sheet.phase().message.toStdString();
    EXPECT_EQ(sheet.phase().result->count, 2);

    // Built by hand from the same choices as the sheet's run, without a title or a cover, so that
    // only the way through the sheet differs.
    const ExportJob::Batch batch{ExportFormat::csv, sheet.options(ExportLayout::record, {}, {}), model->dateRange(),
                                 model->timeZone(), model->words(), folder / "job"};
    std::filesystem::create_directories(batch.folder);
    std::promise<void> written;
    // Sent to the model's queue, so the job doesn't use the library from the test's thread beside
    // other work there. The lambda refers to local variables, which is why the test waits for the
    // promise before going on.
    model->queue().send([&] {
        ExportJob::exportBatch(*model->library(), sheet.batch(), batch, AttachmentMedia::shared());
        written.set_value();
    });
    written.get_future().wait();
    // Keyed by file name, because a directory iterator gives the entries in no fixed order.
    auto files = [](const std::filesystem::path& place) {
        std::map<std::string, std::string> contents;
        for (const auto& entry : std::filesystem::directory_iterator(place))
            contents[entry.path().filename().string()] = test::readFile(entry.path());
        return contents;
    };
    const auto fromSheet = files(folder / "sheet");
    // Checked first, since two empty folders would be equal as well.
    EXPECT_EQ(fromSheet.size(), 2u);
    EXPECT_EQ(fromSheet, files(batch.folder));
}

TEST(ExportPanel, AnHtmlExportNamesAnExistingFolderAFileExportEntersIt) {
    test::TempDir place("quirewell-panel");
    // The folder already exists under the very name the panel suggests, which is where the two
    // kinds of export part.
    const auto folder = place / "Messages with Ana";
    std::filesystem::create_directories(folder);
    for (ExportFormat format : {ExportFormat::html, ExportFormat::pdf}) {
        ExportPanel panel(nullptr, format, false, 0, "Messages with Ana");
        panel.setDirectory(QString::fromStdString(place.path().string()));
        panel.selectFile("Messages with Ana");
        const auto* prompt = panel.findChild<QDialogButtonBox*>()->buttons().first();
        if (format == ExportFormat::html) {
            EXPECT_EQ(prompt->text(), "Export Here") << "the folder is the place";
        }
        // For HTML the existing folder is the answer and the panel closes with it. For a PDF it is
        // only a folder on the way, so the panel goes into it and stays open without a result.
        panel.accept();
        if (format == ExportFormat::html) {
            EXPECT_EQ(panel.result(), QDialog::Accepted);
            EXPECT_EQ(panel.chosen(), folder) << "returned, so an earlier export there can be replaced";
            EXPECT_EQ(panel.findChild<Label*>("panelMessage")->text(),
                      "Quirewell makes a folder with the page and its files.");
        } else {
            EXPECT_NE(panel.result(), QDialog::Accepted);
            EXPECT_EQ(panel.chosen(), std::nullopt);
            EXPECT_EQ(panel.directory().absolutePath().toStdString(), folder.string()) << "entered";
        }
    }
    // A batch picks a directory from the start, and its message carries the number of exports.
    ExportPanel batch(nullptr, ExportFormat::csv, true, 3, {});
    EXPECT_EQ(batch.fileMode(), QFileDialog::Directory);
    EXPECT_EQ(batch.findChild<Label*>("panelMessage")->text(), "Choose a folder for 3 exports.");
}

TEST(ExportPreview, HtmlOfTenMessagesIsEstimated) {
    std::vector<test::Line> lines;
    for (int i = 0; i < 10; ++i) lines.push_back({i + 1, 1000.0 * i, "me", "hello"});
    // Pins the estimate for ten short messages without attachments to one exact figure, so a
    // change to the calculation shows up here.
    EXPECT_EQ(ExportMeasure::htmlEstimate(test::makeThread(lines)), 12200);
}

TEST(ExportTexts, ResultPageTextsByKind) {
    using ExportTexts::Exported;
    // Filled by position, so the order of the fields matters: the second is the pages, the third
    // the messages, the sixth the number of conversations, the eighth the pictures and the last
    // the conversations skipped. An empty second value means the format has no pages.
    Exported pdf{"/x/a.pdf", 1, 12, std::string(64, 'a'), {}, 1, 100, 2, {}, 0};
    Exported csv{"/x/a.csv", {}, 12, std::string(64, 'b'), {}, 1, 100, 0, {}, 0};
    Exported html{"/x/folder/index.html", {}, 12, {}, {}, 1, 100, 0, {}, 0};
    Exported batch{"/x/out", {}, 30, {}, {}, 2, {}, 0, {}, 1};
    EXPECT_EQ(ExportTexts::headline(pdf), "Done — 12 messages and 2 photos and videos are in this PDF.");
    Exported single = pdf;
    // The verb follows the total and not just the message count: one message with one photo "are"
    // in the PDF, while one message alone "is".
    single.messages = 1;
    single.pictures = 1;
    EXPECT_EQ(ExportTexts::headline(single), "Done — 1 message and 1 photo or video are in this PDF.");
    single.pictures = 0;
    EXPECT_EQ(ExportTexts::headline(single), "Done — 1 message is in this PDF.");
    EXPECT_EQ(ExportTexts::headline(csv), "Done — all 12 messages are in this CSV.");
    EXPECT_EQ(ExportTexts::headline(html), "Done — all 12 messages are in this HTML.");
    EXPECT_EQ(ExportTexts::headline(batch), "Done — 2 conversations exported.");
    Exported oneOfTwo = batch;
    // Still worded as a batch with a count of 1. The CSV above has the same count but names its
    // messages, so the count alone can't decide the headline.
    oneOfTwo.count = 1;
    EXPECT_EQ(ExportTexts::headline(oneOfTwo), "Done — 1 conversation exported.");
    EXPECT_EQ(ExportTexts::nextStep(pdf, "book"), "Print it at home, take it to any print shop, or send it to family.");
    EXPECT_EQ(ExportTexts::nextStep(pdf, "record"), "You can send it to your lawyer, print it, or keep it.");
    EXPECT_EQ(ExportTexts::nextStep(batch, "book"), std::nullopt);
    EXPECT_TRUE(ExportTexts::proofNote(pdf, "book").startsWith("If anyone ever asks"));
    EXPECT_TRUE(ExportTexts::proofNote(csv, "book").startsWith("Your lawyer or a court"));
    EXPECT_EQ(ExportTexts::skippedLine(batch), "1 conversation had no messages on these dates, so it has no file.");
    // The result's path is the page inside the folder, but the item the user handles is the whole
    // folder.
    EXPECT_EQ(ExportTexts::item(html), std::filesystem::path("/x/folder"));
    EXPECT_TRUE(ExportTexts::detailsLine(pdf, ExportText::english()).contains(" · 1 page · "));
    Exported zero = pdf;
    // A count of 0 is a value and is written out, with the plural; it isn't treated like a missing
    // page count.
    zero.pages = 0;
    EXPECT_TRUE(ExportTexts::detailsLine(zero, ExportText::english()).contains("0 pages"));
}

TEST(ExportTexts, FolderNames) {
    const std::filesystem::path home = "/home/ana";
    // The home folder shows under its own name. Below it, up to three levels are written out; with
    // four, as in a/b/c/d, only the last two stay, after "…". A path outside home is given in
    // full.
    EXPECT_EQ(ExportTexts::folderName("/home/ana", home), "ana");
    EXPECT_EQ(ExportTexts::folderName("/home/ana/a/b/c", home), "a › b › c");
    EXPECT_EQ(ExportTexts::folderName("/home/ana/a/b/c/d", home), "… › c › d");
    EXPECT_EQ(ExportTexts::folderName("/media/disk/out", home), "/media/disk/out");
}

TEST_F(SheetFixture, RealExportsFromTheSheetEqualTheJobsInEveryFormatAndLayout) {
    model = readyModel();
    ASSERT_TRUE(model);
    const auto folder = std::filesystem::temp_directory_path() / "quirewell-sheet-real";
    // Clears what an earlier run that ended halfway may have left in this fixed place.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    auto services = ExportSheet::Services::standard();
    services.chooseDestination = [&](QWidget*, ExportFormat format, bool, int, const QString&) {
        // The name ends in the format, as in "sheet.pdf", so both PDF layouts write to the same
        // path one after the other.
        return std::optional(folder / (std::string("sheet.") + std::string(format.raw())));
    };
    services.now = [] { return Date{800000000.0}; };
    ExportSheet sheet(*model, nullptr, services);
    const std::pair<ExportFormat, ExportLayout> cases[] = {{ExportFormat::pdf, ExportLayout::record},
                                                           {ExportFormat::pdf, ExportLayout::book},
                                                           {ExportFormat::html, ExportLayout::record},
                                                           {ExportFormat::csv, ExportLayout::record}};
    for (const auto& [format, layout] : cases) {
        SCOPED_TRACE(std::string(format.raw()) + " " + std::string(layout.raw()));
        // The sheet is still on the result page of the pass before. Without going back, the wait
        // for "done" could be met by the old result.
        sheet.setPhase(ExportSheet::Phase::choose());
        sheet.setFormat(format);
        sheet.pick(layout);
        std::filesystem::remove_all(folder / (std::string("sheet.") + std::string(format.raw())));
        sheet.start();
        ASSERT_TRUE(waitUntil([&] { return sheet.phase().kind == Kind::done; }, 60000));
        // The book's title and cover are whatever the sheet chose; the job gets the same.
        const auto options = sheet.options(layout, sheet.typedTitle(), sheet.chosenCover());
        const auto reference = folder / (std::string("job.") + std::string(format.raw()));
        std::filesystem::remove_all(reference);
        const auto job = ExportJob::write(*model->thread(), format, options, reference, AttachmentMedia::shared());
        // Equal hashes stand for equal contents, so the two exports needn't be read and compared
        // here.
        EXPECT_EQ(sheet.phase().result->fingerprint, job.fingerprint);
        EXPECT_EQ(sheet.phase().result->fileSHA256, job.fileSHA256);
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace quirewell
