// The snapshot harness's frame: which windows it finds, the picture lines,
// and its own export, which stays inside the snapshot folder whatever the
// conversation is called.

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>

#include "Quirewell/checks/Snapshots.h"
#include "Quirewell/model/AppModel.h"
#include "Quirewell/tests/support/QtTestSupport.h"
#include "Quirewell/tests/support/WindowTestSupport.h"
#include "core/tests/support/TestSupport.h"

namespace quirewell {
namespace {

namespace fs = std::filesystem;

TEST(Snapshots, FindsTheMainWindowByNameEvenHiddenAndByTitleOnlyWhenShown) {
    // Holds only if no earlier test in the process has left a window behind that would serve.
    EXPECT_EQ(Snapshots::mainWindow(), nullptr);
    QWidget titled;
    titled.setWindowTitle("Quirewell");
    titled.resize(300, 200);
    EXPECT_EQ(Snapshots::mainWindow(), nullptr) << "a hidden window titled Quirewell never serves";
    titled.show();
    EXPECT_EQ(Snapshots::mainWindow(), &titled);
    titled.hide();
    QWidget named;
    named.setObjectName("main");
    // At this point both windows are hidden, so the object name alone decides.
    EXPECT_EQ(Snapshots::mainWindow(), &named) << "the window named main serves hidden";
}

TEST(Snapshots, TheSettingsWindowIsNeverTheMainWindowASheetOrANarrowWindow) {
    QWidget main;
    main.setObjectName("main");
    main.resize(800, 600);
    main.show();
    QDialog sheet(&main);
    sheet.setWindowModality(Qt::WindowModal);
    sheet.resize(600, 400);
    sheet.show();
    QWidget narrow;
    narrow.resize(200, 300);
    narrow.show();
    test::spin(50);
    EXPECT_EQ(Snapshots::sheet(), &sheet);
    EXPECT_EQ(Snapshots::settingsWindow(&main), nullptr) << "main, the sheet and a 200-wide window are passed over";

    QWidget wide;
    // One pixel wider than the window just passed over: a width of 200 is too narrow and 201 is
    // enough.
    wide.resize(201, 300);
    wide.show();
    EXPECT_EQ(Snapshots::settingsWindow(&main), &wide);
    QWidget settings;
    // This one is 100 wide, under the limit, and the wide window is still shown, so the name
    // outweighs both the width and the other candidate.
    settings.setObjectName("quirewellSettings");
    settings.resize(100, 100);
    settings.show();
    EXPECT_EQ(Snapshots::settingsWindow(&main), &settings) << "a window named for Settings comes first";
}

TEST(Snapshots, APictureWithoutAWindowIsAFailureLineAndNoFile) {
    const test::TempDir folder("quirewell-snapshots");
    const QString path = QString::fromStdString(folder.path().string());
    // The lines are one list that outlives the test, so it is emptied first for an exact
    // comparison and again at the end.
    Snapshots::lines().clear();
    Snapshots::save("05-nothing", nullptr, path);
    QWidget window;
    window.resize(320, 240);
    // The window has not been shown; saving a picture does not need it to be.
    Snapshots::save("06-window", &window, path);
    EXPECT_EQ(Snapshots::lines(), QStringList({"FAIL 05-nothing: no window", "06-window: 320×240 (content)"}));
    EXPECT_FALSE(fs::exists(folder / "05-nothing.png"));
    EXPECT_TRUE(fs::exists(folder / "06-window.png"));
    Snapshots::lines().clear();
}

TEST(Snapshots, TheExportNameIsOneComponentInsideTheFolder) {
    const QString folder = "/tmp/snapshots here";
    // 300 letters and ".pdf" make 304 characters, past the 255 bytes that common file systems
    // allow a name.
    const std::string longName = std::string(300, 'a') + ".pdf";
    const struct {
        std::string suggested;
        std::string expected;  // empty: only its length is checked
    } cases[] = {
        {"Messages with Bram Calloway (Oct 3, 2026 to Oct 30, 2026).pdf",
         "Messages with Bram Calloway (Oct 3, 2026 to Oct 30, 2026).pdf"},
        {"../../etc/passwd", "..-..-etc-passwd"},
        {"/etc/cron.d/job.pdf", "-etc-cron.d-job.pdf"},
        {"a\\b:c.pdf", "a-b-c.pdf"},
        {"..", "export.pdf"},
        {".", "export.pdf"},
        {"", "export.pdf"},
        {"  ", "export.pdf"},
        {longName, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.suggested);
        // Slashes, backslashes and colons become hyphens, so "../../etc/passwd" gives
        // "..-..-etc-passwd" with its dots kept but no separator left. Suggestions that are empty,
        // blank, "." or ".." name no file and become "export.pdf".
        const fs::path destination = Snapshots::exportDestination(folder, c.suggested);
        // A separator left in the name would show here as a deeper parent.
        EXPECT_EQ(destination.parent_path(), fs::path(folder.toStdString()));
        if (!c.expected.empty()) EXPECT_EQ(destination.filename(), c.expected);
        EXPECT_LE(destination.filename().string().size(), 255u);
        EXPECT_NE(destination.filename(), "..");
    }
}

TEST(Snapshots, TheHarnessExportLeavesOnlyItsPdfInTheFolder) {
    std::shared_ptr<AppModel> model = test::mainModel(test::sampleLibrary());
    ASSERT_FALSE(model->conversations().empty());
    model->setSelection({model->conversations().front().id});
    // The thread may arrive after setSelection returns, so it is taken below only when loading has
    // ended.
    ASSERT_TRUE(test::waitUntil([&] { return model->thread() && !model->threadLoading(); }));
    const std::shared_ptr<const MessageThread> thread = model->thread();

    const test::TempDir folder("quirewell-snapshots");
    const QString path = QString::fromStdString(folder.path().string());
    const fs::path to = Snapshots::exportDestination(path, model->suggestedName(*thread, ExportFormat::pdf));
    const std::optional<ExportJob::Exported> result =
        Snapshots::exportPDF(*model, thread, model->options(ExportLayout::record), to);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->url, to);
    // The page count is optional; a missing one reads as 0 and fails the check.
    EXPECT_GE(result->pages.value_or(0), 1);
    EXPECT_EQ(result->messages, int64_t(thread->messages.size()));
    EXPECT_EQ(result->count, 1);
    EXPECT_TRUE(result->fileSHA256);
    EXPECT_EQ(result->bytes, int64_t(fs::file_size(to)));
    // Hidden entries are listed too, so a dot file or a temporary left beside the PDF would be
    // noticed.
    EXPECT_EQ(QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList(QString::fromStdString(to.filename().string())))
        << "nothing but the PDF is left in the folder";

    // The parent folder does not exist, and exportPDF is expected to give up rather than create
    // it.
    EXPECT_FALSE(Snapshots::exportPDF(*model, thread, model->options(ExportLayout::record),
                                      folder / "no such folder" / "x.pdf"))
        << "a file that cannot be written gives no result";
}

}  // namespace
}  // namespace quirewell
