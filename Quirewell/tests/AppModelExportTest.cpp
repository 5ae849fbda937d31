// The model's export and verification jobs: a dropped PDF's outcomes with and
// without a library, overlapping verifications, single exports on the pool
// (a stop is a cancellation), batches and browsing during one, and HTML
// destinations in the way.

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <future>

#include "Quirewell/model/AppModelExport.h"
#include "Quirewell/tests/support/QtTestSupport.h"
#include "Quirewell/tests/support/ReadyModel.h"
#include "core/base/Sha256.h"
#include "core/export/ExportFiles.h"
#include "core/text/ExportText.h"
#include "core/tests/support/TestSupport.h"

namespace quirewell {
namespace {

namespace fs = std::filesystem;
using test::waitUntil;

// Reads the outcome straight from the result, so callers wait on verified() first: a model without
// a result has nothing to dereference here.
std::string_view caseOf(const AppModel& model) { return Verifier::caseName(model.verifyResult()->outcome); }

// Both halves matter. verify() drops the old result and turns verifying on before it returns, so a
// wait begun right after it cannot end on the result of an earlier check.
bool verified(const AppModel& model) { return !model.verifying() && model.verifyResult(); }

class AppModelExport : public ::testing::Test {
protected:
    // Loads one model and writes one PDF for the whole suite, as loading and rendering per test
    // would repeat the same work. The model comes first because the export needs its open thread
    // and its options.
    static void SetUpTestSuite() {
        model = test::readyModel(test::sampleLibrary());
        folder = std::make_unique<test::TempDir>("quirewell-qt-export");
        pdf = folder->path() / "export.pdf";
        // Called directly rather than through startWrite, so the file is on disk and its digest is
        // known before the first test runs.
        exported = AppModel::write(*model->thread(), ExportFormat::pdf, model->options(ExportLayout::record), pdf, {});
        other = folder->path() / "notes.txt";
        test::writeFile(other, "not a PDF");
    }
    // Static members would otherwise live until the process exits. The model goes before the
    // folder that its jobs read from and write to.
    static void TearDownTestSuite() {
        model.reset();
        folder.reset();
    }

    // Turns a callback export into a plain return value: start receives a callback that fills
    // result, and the wait goes on until it has. The check is an EXPECT because ASSERT cannot be
    // used in a function that returns a value. If the wait runs out, the test is marked as failed
    // and the caller gets a default ExportResult instead of an empty optional being read.
    static ExportResult await(const std::function<void(AppModel::ExportDone)>& start) {
        std::optional<ExportResult> result;
        start([&](const ExportResult& r) { result = r; });
        EXPECT_TRUE(waitUntil([&] { return result.has_value(); }));
        return result.value_or(ExportResult{});
    }

    // Shared by the tests below, so a test that changes its range or opens its sheet has to put
    // that back.
    static std::shared_ptr<AppModel> model;
    static std::unique_ptr<test::TempDir> folder;
    // The two files to verify: pdf is a real export of the shared model's thread, other is plain
    // text that no export could have produced.
    static fs::path pdf, other;
    // Kept for its fileSHA256, which later tests compare with the digest that a verification
    // reports.
    static AppModel::Exported exported;
};
std::shared_ptr<AppModel> AppModelExport::model;
std::unique_ptr<test::TempDir> AppModelExport::folder;
fs::path AppModelExport::pdf, AppModelExport::other;
AppModel::Exported AppModelExport::exported;

TEST_F(AppModelExport, ADroppedPdfIsVerifiedAgainstTheLibrary) {
    // A missing page count becomes 0 here and so fails the check, just as an empty document would.
    EXPECT_GT(exported.pages.value_or(0), 0);
    ASSERT_TRUE(exported.fileSHA256);
    model->verify(pdf);
    // verify() returns before the file is checked: the flag is already on and no result is there
    // yet.
    EXPECT_TRUE(model->verifying());
    EXPECT_FALSE(model->verifyResult());
    // ASSERT rather than EXPECT, since the lines after it dereference the result.
    ASSERT_TRUE(waitUntil([&] { return verified(*model); }));
    EXPECT_EQ(caseOf(*model), "matches");
    EXPECT_EQ(model->verifyResult()->name, "export.pdf");
    EXPECT_EQ(model->verifyResult()->sha256, exported.fileSHA256) << "the digest of the bytes verified";

    model->verify(other);
    ASSERT_TRUE(waitUntil([&] { return verified(*model); }));
    EXPECT_EQ(caseOf(*model), "notAnExport");
    // The digest covers the bytes of the file, so a file that is not an export has one too.
    EXPECT_TRUE(model->verifyResult()->sha256);
    model->verify(folder->path() / "absent.pdf");
    ASSERT_TRUE(waitUntil([&] { return verified(*model); }));
    // The check still ends with a result, as verified() requires one; just the digest is absent.
    EXPECT_FALSE(model->verifyResult()->sha256) << "an unreadable file has no digest";
    model->clearVerifyResult();
    EXPECT_FALSE(model->verifyResult());
}

// The PDF is still recognized as an export, but there are no messages to compare it with. That
// outcome has to stay distinct from a file that is no export, which is told apart even without a
// library.
TEST_F(AppModelExport, WithoutALibraryARecordCannotBeCompared) {
    test::TempDir empty;
    auto missing = AppModel::makeSample(empty.path());
    ASSERT_TRUE(waitUntil([&] { return missing->state() == AppModel::State::missing(); }));
    missing->verify(pdf);
    ASSERT_TRUE(waitUntil([&] { return verified(*missing); }));
    EXPECT_EQ(caseOf(*missing), "messagesUnreadable");
    // Hashing needs no library, so the digest is the same one that the export recorded.
    EXPECT_EQ(missing->verifyResult()->sha256, exported.fileSHA256);
    missing->verify(other);
    ASSERT_TRUE(waitUntil([&] { return verified(*missing); }));
    EXPECT_EQ(caseOf(*missing), "notAnExport");

    // The list of conversations is empty as well, so this also shows that a missing library is an
    // error and does not pass as a batch with nothing to do.
    const ExportResult batch = await([&](AppModel::ExportDone done) {
        missing->exportBatch({}, ExportFormat::csv, ExportLayout::record, empty.path(), {}, done);
    });
    EXPECT_FALSE(batch.exported);
    EXPECT_EQ(batch.error, ExportJob::NoLibrary().what());
}

TEST_F(AppModelExport, OnlyTheLastVerificationStartedEndsVerifying) {
    QSignalSpy verifying(model.get(), &AppModel::verifyingChanged);
    QSignalSpy results(model.get(), &AppModel::verifyResultChanged);
    {
        // Holding the jobs queue makes sure that both verifications are waiting before either can
        // run. Without it the first might finish early and turn the flag off in between.
        test::Gate gate(model->jobsQueue());
        model->verify(other);
        model->verify(pdf);
    }
    ASSERT_TRUE(waitUntil([&] { return verified(*model); }));
    // Gives a late signal from the overtaken check time to arrive, so that the count below would
    // show it.
    test::spin(100);
    // The second verify() finds the flag already on and so adds no change: two calls give two
    // signals, not four.
    EXPECT_EQ(verifying.count(), 2) << "on once, off once";
    EXPECT_EQ(model->verifyResult()->name, "export.pdf");
}

TEST_F(AppModelExport, ClosingTheSheetStopsARunningVerification) {
    std::vector<std::string> shown;
    // The signal can also report that a result was cleared, so just the names of results that are
    // present are recorded.
    const auto watch = QObject::connect(model.get(), &AppModel::verifyResultChanged, [&] {
        if (model->verifyResult()) shown.push_back(model->verifyResult()->name);
    });
    {
        // The check cannot start while the gate is held, so the clear surely reaches it before it
        // ends.
        test::Gate gate(model->jobsQueue());
        model->verify(pdf);
        model->clearVerifyResult();
        EXPECT_FALSE(model->verifying()) << "at once, not when the check ends";
    }
    model->verify(other);
    ASSERT_TRUE(waitUntil([&] { return verified(*model); }));
    // The lambda refers to the local vector, and the shared model outlives this test. Left
    // connected, the next result would write to a vector that is gone.
    QObject::disconnect(watch);
    EXPECT_EQ(shown, std::vector<std::string>{"notes.txt"}) << "the stopped one publishes nothing";
}

TEST_F(AppModelExport, SingleExportsRunOnThePoolAndAStopIsACancellation) {
    const fs::path csv = folder->path() / "one.csv";
    const ExportResult written = await([&](AppModel::ExportDone done) {
        model->startWrite(model->thread(), ExportFormat::csv, model->options(ExportLayout::record), csv, {}, done);
    });
    ASSERT_TRUE(written.exported) << written.error;
    EXPECT_EQ(written.exported->url, csv);
    // The range is at its widest here, so the file holds as many messages as the open thread.
    EXPECT_EQ(written.exported->messages, static_cast<int64_t>(model->thread()->messages.size()));
    // Computed again from the file on disk, so the reported digest has to be that of the finished
    // file.
    EXPECT_EQ(written.exported->fileSHA256, Sha256::fileHex(csv));

    const fs::path stopped = folder->path() / "stopped.pdf";
    // The first function of the control answers whether to stop. It says yes from the first time
    // it is asked, so the outcome does not depend on timing.
    ExportJob::Run stop{Control{[] { return true; }, {}}};
    const ExportResult cancelled = await([&](AppModel::ExportDone done) {
        model->startWrite(model->thread(), ExportFormat::pdf, model->options(ExportLayout::record), stopped, stop, done);
    });
    // A stop has its own flag and leaves the error text empty, so it can be told from a failure.
    // No partial file stays at the destination.
    EXPECT_TRUE(cancelled.stopped);
    EXPECT_TRUE(cancelled.error.empty());
    EXPECT_FALSE(fs::exists(stopped));
}

TEST_F(AppModelExport, AnExportIntoTheOpenStoresIsRefused) {
    // This path lies in the folder that holds the sample's own message store.
    const fs::path inside = test::sampleLibrary() / "Messages" / "export.csv";
    const ExportResult refused = await([&](AppModel::ExportDone done) {
        model->startWrite(model->thread(), ExportFormat::csv, model->options(ExportLayout::record), inside, {}, done);
    });
    EXPECT_FALSE(refused.exported);
    EXPECT_FALSE(refused.error.empty());
    // The refusal has to come before anything is created, or the open store's folder would gain a
    // file.
    EXPECT_FALSE(fs::exists(inside));
}

TEST_F(AppModelExport, ABatchWritesEveryConversationWithMessagesInTheRange) {
    test::TempDir out;
    const std::vector<Conversation> all = model->conversations();
    const ExportResult batch = await([&](AppModel::ExportDone done) {
        model->exportBatch(all, ExportFormat::csv, ExportLayout::record, out.path(), {}, done);
    });
    ASSERT_TRUE(batch.exported) << batch.error;
    EXPECT_EQ(batch.exported->url, out.path());
    // A conversation is either written or skipped, so the two counts add up to the number passed
    // in.
    EXPECT_EQ(batch.exported->count + batch.exported->skipped, static_cast<int64_t>(all.size()));
    // A default directory_iterator marks the end, so the distance is the number of entries. It
    // equals count if each written conversation gave one file and a skipped one left nothing
    // behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(out.path()), fs::directory_iterator()), batch.exported->count);

    model->setRange(RangeChoice::last30);  // the sample is older than that: all skipped
    const ExportResult empty = await([&](AppModel::ExportDone done) {
        model->exportBatch(all, ExportFormat::csv, ExportLayout::record, out.path() / "none", {}, done);
    });
    // Restored before the ASSERT below, which would leave the test on failure and hand the narrow
    // range to the tests that follow.
    model->setRange(RangeChoice::all);
    // A batch that skips everything still succeeds with a count of 0; it is not reported as an
    // error.
    ASSERT_TRUE(empty.exported) << empty.error;
    EXPECT_EQ(empty.exported->count, 0);
    EXPECT_EQ(empty.exported->skipped, static_cast<int64_t>(all.size()));
}

TEST_F(AppModelExport, AConversationOpenedDuringABatchShowsBeforeTheBatchEnds) {
    auto held = std::make_shared<std::promise<void>>();
    // The lambda below captures this by copy, which a plain std::future does not allow as it can
    // only be moved.
    std::shared_future<void> release = held->get_future().share();
    std::atomic<bool> running{false};
    AppModel::Services services;
    // Replaces the real batch writer with one that reports it has started and then blocks until
    // the test releases it. The batch is thus under way for as long as the test needs, without
    // relying on a slow export.
    services.writers.batch = [&running, release](Library&, const std::vector<Conversation>&,
                                                 const ExportJob::Batch& batch, const ExportJob::Run&) {
        running = true;
        release.wait();
        ExportJob::Exported result;
        result.url = batch.folder;
        return result;
    };
    auto browsing = AppModel::makeSample(test::sampleLibrary(), nullptr, services);
    ASSERT_TRUE(waitUntil([&] { return test::threadShown(*browsing); }));
    test::TempDir out;
    // startBatch returns the run itself, so the test can look at its result while it is still
    // open; exportBatch reports through a callback.
    auto run = browsing->startBatch(browsing->conversations(), ExportFormat::csv, browsing->options(ExportLayout::record),
                                 out.path());
    // Browsing before the writer has started would prove nothing about what a running batch holds
    // up.
    ASSERT_TRUE(waitUntil([&] { return running.load(); }));
    // The newest conversation opens by itself, so the last in the list is one that still has to be
    // loaded.
    const std::string other = browsing->conversations().back().id;
    browsing->setSelection({other});
    // The id is compared too, because the thread shown before the selection changed would satisfy
    // the first half.
    EXPECT_TRUE(waitUntil([&] { return test::threadShown(*browsing) && browsing->thread()->conversation.id == other; }));
    EXPECT_FALSE(run->result()) << "the batch is still under way";
    // Asked for while the batch is still blocked, so it has to wait its turn; it completes after
    // the release below.
    browsing->verify(pdf);
    held->set_value();
    EXPECT_TRUE(waitUntil([&] { return run->result() && run->result()->exported; }));
    EXPECT_TRUE(waitUntil([&] { return verified(*browsing); })) << "verifications wait behind the batch, not browsing";
}

TEST_F(AppModelExport, AnHtmlDestinationInTheWayGoesToTheTrash) {
    const fs::path destination = folder->path() / "page";
    fs::create_directories(destination);
    // A file of the user's own makes this folder something other than an earlier export.
    test::writeFile(destination / "mine.txt", "keep me");
    const AppModel::Exported html =
        AppModel::write(*model->thread(), ExportFormat::html, model->options(ExportLayout::record), destination, {});
    // For HTML the destination is a folder, while the reported url is the page inside it.
    EXPECT_EQ(html.url, destination / "index.html");
    EXPECT_FALSE(fs::exists(destination / "mine.txt")) << "moved to the trash, not mixed in";
    // The trash lies below XDG_DATA_HOME, and the folder keeps its name there along with its
    // content.
    EXPECT_TRUE(fs::exists(fs::path(qEnvironmentVariable("XDG_DATA_HOME").toStdString()) / "Trash" / "files" / "page" /
                           "mine.txt"));
    // An earlier export is replaced in place.
    const AppModel::Exported again =
        AppModel::write(*model->thread(), ExportFormat::html, model->options(ExportLayout::record), destination, {});
    EXPECT_EQ(again.messages, html.messages);
}

TEST_F(AppModelExport, WithoutATrashTheDestinationStaysAndTheExportIsRefused) {
    const fs::path destination = folder->path() / "kept";
    fs::create_directories(destination);
    test::writeFile(destination / "mine.txt", "keep me");
    const QByteArray data = qgetenv("XDG_DATA_HOME");
    const fs::path blocker = folder->path() / "not-a-folder";
    // With a regular file as the data home, no trash folder can be created beneath it, so moving
    // to the trash has to fail.
    test::writeFile(blocker, "");
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(blocker.string()));
    // EXPECT lets the test go on after a failure, so the line that restores the variable is
    // reached either way.
    EXPECT_THROW(AppModel::write(*model->thread(), ExportFormat::html, model->options(ExportLayout::record),
                                 destination, {}),
                 ExportFiles::Failure);
    // The variable belongs to the whole process, so it is put back before anything else can look
    // for the trash.
    qputenv("XDG_DATA_HOME", data);
    EXPECT_EQ(test::readFile(destination / "mine.txt"), "keep me");
    EXPECT_FALSE(fs::exists(fs::current_path() / "files" / "kept")) << "nothing left beside the working folder";
}

TEST_F(AppModelExport, NamesAndTheSheet) {
    const MessageThread& thread = *model->thread();
    const std::string name = model->fileName(thread, model->timeZone());
    // rfind with position 0 can match just at the start, so this asks whether the name begins with
    // that text.
    EXPECT_EQ(name.rfind("Messages with " + thread.conversation.title(model->words()), 0), 0u) << name;
    EXPECT_EQ(model->suggestedName(thread, ExportFormat::pdf), name + ".pdf");
    // HTML is written as a folder, so its suggested name carries no extension.
    EXPECT_EQ(model->suggestedName(thread, ExportFormat::html), name);
    // The outer spaces go, and the slash, the colon and the question mark each turn into a hyphen.
    // Inner spaces stay, which gives "Mom - Dad- plans-".
    EXPECT_EQ(AppModel::safeName("  Mom / Dad: plans? "), "Mom - Dad- plans-");
    QSignalSpy sheet(model.get(), &AppModel::showExportChanged);
    model->exportSelection();
    EXPECT_TRUE(model->showExport());
    EXPECT_EQ(sheet.count(), 1);
    // Closes the sheet again, as the model is shared by the suite.
    model->setShowExport(false);
}

}  // namespace
}  // namespace quirewell
