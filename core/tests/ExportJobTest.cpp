/*
 * Exercises exports from a sample Messages library to finished files: single exports, previews,
 * batches, verification, and the options built from settings. A shared fixture makes the library
 * once, and tests that alter the store work on a numbered copy. Much of the checking compares a
 * destination before and after a call, since a refused, failed or stopped export must leave what
 * was there and no temporaries. Disk failures come from replacing the table of system calls for
 * one scope, which is process-wide state and has to be put back before the next real write.
 */
#include <gtest/gtest.h>

#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <set>
#include <stdexcept>

#include "core/base/Sha256.h"
#include "core/export/AttachmentMedia.h"
#include "core/export/ExportNames.h"
#include "core/export/Fingerprint.h"
#include "core/library/Library.h"
#include "core/pdf/ExportJob.h"
#include "core/pdffile/PdfPages.h"
#include "core/tests/support/TestSupport.h"
#include "fixtures/Fixture.h"

namespace quirewell {
namespace {

namespace fs = std::filesystem;
using ExportJob::Exported;

// Failing stand-ins for the writes' system calls. A failing write first
// writes part of what it is given, so a half-written file is there to be removed.
int writeError = 0;
// Shared by successive calls of partThenFail and cleared when an Injected is made, so each scope
// starts with one partial write.
bool wrotePart = false;
// The first call really writes half, rounded up, so 5 bytes become 3 and 1 byte stays 1. A short
// count is a valid answer from write, so the caller has to come back for the rest, and that second
// call gets the error in writeError.
ssize_t partThenFail(int fd, const void* bytes, size_t size) {
    if (!wrotePart) {
        wrotePart = true;
        return ::write(fd, bytes, (size + 1) / 2);
    }
    errno = writeError;
    return -1;
}
// Reports a file system of 1000 blocks of 4096 bytes with its free counts left at zero. The total
// is given so that the answer reads as a full disk; with zero sizes as well it would be the case
// of sizeless below.
int diskFull(const char*, struct statvfs* info) {
    *info = {};
    info->f_blocks = 1000;
    info->f_frsize = 4096;
    return 0;
}
// Fails the query itself, which says nothing about room, so the export is expected to go on.
int unanswered(const char*, struct statvfs*) {
    errno = EIO;
    return -1;
}
// The call succeeds but the total is zero too. The zero free space must then be read as unknown,
// not as full.
int sizeless(const char*, struct statvfs* info) {
    *info = {};
    return 0;
}

// The system calls of ExportFiles replaced for one scope.
class Injected {
public:
    // The calls in force are saved in the initializer, before the body overwrites them; in the
    // other order the destructor would restore the replacements.
    explicit Injected(ExportFiles::SystemCalls calls) : saved_(ExportFiles::systemCalls()) {
        ExportFiles::systemCalls() = calls;
        wrotePart = false;
    }
    // Runs also while a failed export's exception unwinds, so real system calls are back by the
    // time a handler outside the scope runs.
    ~Injected() { ExportFiles::systemCalls() = saved_; }

private:
    ExportFiles::SystemCalls saved_;
};

// GoogleTest makes a new fixture object for each test, so what the tests share is static: the
// temporary folder with the sample library and the counter that names copies.
class ExportJobs : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = std::make_unique<test::TempDir>("quirewell-jobs");
        // The library is built once for the suite in the same zone that zone() returns, so message
        // times and export options agree.
        Fixture::make(*dir_ / "library", Fixture::Options{Fixture::defaultEnd(), "America/Los_Angeles", 0, true});
    }
    static void TearDownTestSuite() { dir_.reset(); }

    // The sample library, or a copy of it whose store was changed by the SQL.
    static std::unique_ptr<Library> open(const std::string& sql = "") {
        // Without SQL the shared library is opened in place, and a test must then leave it
        // unchanged. Any SQL, even a harmless SELECT 1, gives the test a private copy that it may
        // alter.
        fs::path folder = *dir_ / "library";
        if (!sql.empty()) {
            // The counter is raised before use, so the first copy is copy1 and no two calls share
            // a folder.
            folder = *dir_ / ("copy" + std::to_string(++copies_));
            fs::copy(*dir_ / "library", folder, fs::copy_options::recursive);
            // The sqlite3 command changes the copy before the Library opens it. A statement that
            // fails is recorded as a test failure, but the library is opened all the same.
            EXPECT_EQ(test::runCommand("sqlite3 " + test::shellQuote((folder / "Messages" / "chat.db").string()) + " " +
                                       test::shellQuote(sql)),
                      0);
        }
        auto contacts = std::make_shared<ContactsBook>();
        contacts->load({folder / "AddressBook" / "AddressBook-v22.abcddb"});
        return std::make_unique<Library>(std::make_shared<MessagesDatabase>(folder / "Messages" / "chat.db"), contacts);
    }

    static Conversation conversation(const Library& library, const std::string& id) {
        for (const Conversation& c : *library.conversations())
            if (c.id == id) return c;
        // ASSERT macros need a function that returns void, so a missing conversation is recorded
        // here and an empty one returned; the test goes on and is already marked as failed.
        ADD_FAILURE() << "no conversation " << id;
        return {};
    }

    static ExportOptions options(ExportLayout layout = ExportLayout::record) {
        // The export time is a fixed instant, not the clock. Exports of the same thread can
        // therefore be compared byte for byte, which the full-disk test relies on.
        return ExportJob::options(layout, std::nullopt, std::nullopt, "Sam", "letter", zone(), Locale("en_US"),
                                  Date::fromUnixSeconds(1.79e9));
    }
    static TimeZone zone() { return *TimeZone::named("America/Los_Angeles"); }
    static ExportJob::Batch batch(ExportFormat format, const fs::path& folder) {
        return {format, options(), DateRange::all(), zone(), ExportText(ExportLanguage::en, Locale("en_US")), folder};
    }

    // Looks one level deep and lists files and folders alike, so a leftover temporary of either
    // sort shows up in a comparison.
    static std::set<std::string> names(const fs::path& folder) {
        std::set<std::string> all;
        for (const auto& entry : fs::directory_iterator(folder)) all.insert(entry.path().filename().string());
        return all;
    }

    // Every file under the folder, by its path there, with its bytes.
    static std::map<fs::path, std::string> contents(const fs::path& folder) {
        // Folders are entered with empty contents, so an empty folder left behind also makes two
        // of these maps differ.
        std::map<fs::path, std::string> all;
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            all[fs::relative(entry.path(), folder)] = entry.is_regular_file() ? test::readFile(entry.path()) : "";
        return all;
    }

    // The kind of failure the work ends with; none when it succeeds.
    template <class Work>
    static std::optional<ExportFiles::Failure::Kind> failureOf(Work&& work) {
        // Catches ExportFiles::Failure alone; an exception of another type escapes and fails the
        // test instead of passing as no failure.
        try {
            work();
        } catch (const ExportFiles::Failure& failure) {
            return failure.kind;
        }
        return std::nullopt;
    }

    static fs::path fresh(const std::string& name) {
        // An existing folder is accepted and not emptied, so each caller needs a name that no
        // other test uses.
        const fs::path folder = *dir_ / name;
        fs::create_directories(folder);
        return folder;
    }

    static inline std::unique_ptr<test::TempDir> dir_;
    static inline int copies_ = 0;
};

TEST_F(ExportJobs, EachFormatReportsItsFacts) {
    const auto library = open();
    const MessageThread thread = library->thread(conversation(*library, "person:card:1"), DateRange::all());
    const fs::path folder = fresh("single");
    const auto messages = static_cast<int64_t>(thread.messages.size());
    const int64_t pictures = thread.pictureCount();
    // Guards the comparisons below: with no pictures in the thread, a count that was never filled
    // in would pass too.
    EXPECT_GT(pictures, 0);

    const Exported pdf = ExportJob::write(thread, ExportFormat::pdf, options(), folder / "a.pdf", AttachmentMedia::shared());
    const auto document = PdfPages::Document::open((folder / "a.pdf").string());
    ASSERT_TRUE(document);
    // The whole record is compared, so a fact that is wrongly set or wrongly left out fails as
    // well. A PDF has pages, a digest and a fingerprint of the messages.
    EXPECT_EQ(pdf, (Exported{folder / "a.pdf", document->pageCount(), messages, Sha256::fileHex(folder / "a.pdf"),
                             Fingerprint::compute(thread, AttachmentMedia::shared()).hex, 1,
                             static_cast<int64_t>(fs::file_size(folder / "a.pdf")), pictures, std::nullopt, 0}));

    const Exported html = ExportJob::write(thread, ExportFormat::html, options(), folder / "page", AttachmentMedia::shared());
    // An HTML export is a folder, but the reported path is its index.html. It has no pages, digest
    // or fingerprint, and its size is that of the whole folder.
    EXPECT_EQ(html, (Exported{folder / "page" / "index.html", std::nullopt, messages, std::nullopt, std::nullopt, 1,
                              ExportJob::folderSize(folder / "page"), pictures, std::nullopt, 0}));
    EXPECT_GT(*html.bytes, static_cast<int64_t>(fs::file_size(folder / "page" / "index.html")));

    const Exported csv = ExportJob::write(thread, ExportFormat::csv, options(), folder / "a.csv", AttachmentMedia::shared());
    // A CSV file has a digest but no pages or fingerprint, and reports zero pictures although the
    // thread has some.
    EXPECT_EQ(csv, (Exported{folder / "a.csv", std::nullopt, messages, Sha256::fileHex(folder / "a.csv"), std::nullopt,
                             1, static_cast<int64_t>(fs::file_size(folder / "a.csv")), 0, std::nullopt, 0}));

    // Exported again to the same path, the digest is the new file's.
    ExportOptions later = options();
    // A minute's change in the export time is enough to change the PDF's bytes. A digest
    // remembered by path would still give the old value.
    later.exportedAt = later.exportedAt.adding(60);
    const Exported again = ExportJob::write(thread, ExportFormat::pdf, later, folder / "a.pdf", AttachmentMedia::shared());
    EXPECT_NE(again.fileSHA256, pdf.fileSHA256);
    EXPECT_EQ(again.fileSHA256, Sha256::fileHex(folder / "a.pdf"));
    EXPECT_EQ(names(folder), (std::set<std::string>{"a.csv", "a.pdf", "page"}));  // no temporaries left

    // Shows that equality takes the digest into account; if it did not, the comparisons above
    // would prove less than they seem to.
    Exported withoutDigest = csv;
    withoutDigest.fileSHA256.reset();
    EXPECT_NE(withoutDigest, csv);
}

// The sheet's preview gives the figures the export then gives, and a first
// page for its thumbnail; a stop ends it with Stopped.
TEST_F(ExportJobs, APreviewGivesTheExportsFigures) {
    const auto library = open();
    const MessageThread thread = library->thread(conversation(*library, "person:card:1"), DateRange::all());
    const fs::path folder = fresh("preview");
    for (const ExportLayout layout : {ExportLayout::record, ExportLayout::book}) {
        ExportOptions o = options();
        o.layout = layout;
        // Made before the export, so the figures cannot come from a finished file.
        const ExportJob::Preview preview = ExportJob::preview(thread, o, AttachmentMedia::shared(), Control{});
        const fs::path file = folder / (std::string(layout.raw()) + ".pdf");
        const Exported exported = ExportJob::write(thread, ExportFormat::pdf, o, file, AttachmentMedia::shared());
        EXPECT_EQ(preview.pages, exported.pages);
        EXPECT_EQ(preview.bytes, static_cast<int64_t>(fs::file_size(file)));
        // The first page is handed over as a complete PDF of one page, and its text must equal
        // that of page 0 in the exported file.
        const auto first = PdfPages::Document::fromBytes(preview.firstPage);
        ASSERT_TRUE(first);
        EXPECT_EQ(first->pageCount(), 1);
        EXPECT_EQ(first->pageText(0), PdfPages::Document::open(file.string())->pageText(0));

        StopFlag flag;
        // The flag is set before the call, so the first check ends the preview. It throws Stopped,
        // whereas a stopped write reports a Failure of kind stopped.
        flag.set();
        EXPECT_THROW(ExportJob::preview(thread, o, AttachmentMedia::shared(), flag.control()), Stopped);
    }
}

// An export over the store or into its folders would destroy the history it
// was made from: refused, through a link or ".." too, and the stores stay as they were.
TEST_F(ExportJobs, ABareFileNameIsWrittenInTheWorkingFolder) {
    // A bare name has an empty parent path, which must be taken as the current folder. The working
    // folder belongs to the whole process, so it is put back before the last check;
    // EXPECT_NO_THROW catches an exception, so that step is reached even then.
    const fs::path before = fs::current_path();
    fs::current_path(dir_->path());
    EXPECT_NO_THROW(ExportFiles::writeFile("bare.csv", "a,b\r\n"));
    fs::current_path(before);
    EXPECT_TRUE(fs::exists(dir_->path() / "bare.csv"));
}

// A file made in chunks takes one chunk of memory and arrives whole; one
// whose making fails part-way, after chunks were written, leaves the earlier
// file and no temporary.
TEST_F(ExportJobs, AFileMadeInChunksIsWrittenWholeOrNotAtAll) {
    const fs::path folder = fresh("chunks");
    const std::string line = "0123456789abcdef\n";
    // Each line is 17 bytes. The division loses less than one line and five more are added, so the
    // text is longer than three chunks and does not end on a chunk's edge by design of the
    // numbers.
    const size_t lines = 3 * ExportFiles::Sink::chunkBytes / line.size() + 5;
    std::string whole;
    for (size_t i = 0; i < lines; ++i) whole += line;
    const auto maker = [&](size_t failAt) {
        // failAt is captured by value because it is a parameter of the outer lambda and is gone
        // once that returns. The other names are locals of the test and outlive the maker.
        return [&, failAt](ExportFiles::Sink& sink) {
            for (size_t i = 0; i < lines; ++i) {
                if (i == failAt) throw std::runtime_error("the maker failed");
                sink.text() += line;
                sink.spill();
                // After a spill less than a chunk plus one line may remain in memory, however long
                // the file is.
                ASSERT_LT(sink.text().size(), ExportFiles::Sink::chunkBytes + line.size());
            }
        };
    };
    // The index stops at lines - 1, so a failure point equal to lines is not reached.
    const size_t never = lines;
    EXPECT_EQ(ExportFiles::writeFile(folder / "a.csv", maker(never)), whole.size());
    EXPECT_EQ(test::readFile(folder / "a.csv"), whole);
    // Failing at the last line means that more than three chunks of text came before it. writeFile
    // must still leave the earlier a.csv in place, and createFile below must leave no c.html.
    EXPECT_THROW(ExportFiles::writeFile(folder / "a.csv", maker(lines - 1)), std::runtime_error);
    EXPECT_EQ(test::readFile(folder / "a.csv"), whole);
    EXPECT_EQ(ExportFiles::createFile(folder / "b.html", maker(never)), whole.size());
    EXPECT_EQ(test::readFile(folder / "b.html"), whole);
    EXPECT_THROW(ExportFiles::createFile(folder / "c.html", maker(lines - 1)), std::runtime_error);
    EXPECT_EQ(names(folder), (std::set<std::string>{"a.csv", "b.html"}));

    // A sink that only counts (the size a preview shows) counts every byte.
    ExportFiles::Sink counted([](std::string_view) {});
    // The callback throws its bytes away, so the total has to come from the sink's own count. The
    // three bytes of "end" must be in it whether or not they have been spilled yet.
    maker(never)(counted);
    counted.put("end");
    EXPECT_EQ(counted.bytes(), whole.size() + 3);
}

TEST_F(ExportJobs, TheStoresAreNeverADestination) {
    // SELECT 1 changes nothing but gives this test its own copy, so a refusal that did not work
    // would damage that copy and not the library the other tests share.
    const auto library = open("SELECT 1");
    const fs::path folder = library->database().folder().parent_path();
    const MessageThread thread = library->thread(conversation(*library, "person:card:0"), DateRange::all());
    const fs::path link = fresh("links") / "messages";
    fs::create_directory_symlink(folder / "Messages", link);
    const std::string store = test::readFile(folder / "Messages" / "chat.db");
    const std::string contacts = test::readFile(folder / "AddressBook" / "AddressBook-v22.abcddb");
    ExportJob::Run run;
    // The places to protect are passed in with the run; write compares the destination with them.
    run.storePlaces = library->storePlaces();
    // The destinations include the store itself, a side file that does not exist yet, folders
    // inside and equal to a store's folder, a symbolic link from elsewhere, and a path that leads
    // back through "..". A plain comparison of path text would miss the last two.
    const std::vector<std::pair<ExportFormat, fs::path>> cases = {
        {ExportFormat::csv, folder / "Messages" / "chat.db"},
        {ExportFormat::csv, folder / "Messages" / "chat.db-wal"},
        {ExportFormat::pdf, folder / "AddressBook" / "AddressBook-v22.abcddb"},
        {ExportFormat::html, folder / "Messages" / "Attachments" / "page"},
        {ExportFormat::html, folder / "AddressBook"},
        {ExportFormat::csv, link / "chat.db"},
        {ExportFormat::csv, folder / "Other" / ".." / "Messages" / "x.csv"},
    };
    for (const auto& [format, to] : cases) {
        try {
            ExportJob::write(thread, format, options(), to, AttachmentMedia::shared(), run);
            ADD_FAILURE() << "wrote " << to;
        } catch (const ExportFiles::Failure& failure) {
            EXPECT_EQ(failure.kind, ExportFiles::Failure::Kind::destinationRefused) << to;
        }
    }
    EXPECT_THROW(ExportJob::exportBatch(*library, *library->conversations(), batch(ExportFormat::csv, folder / "Messages"),
                                        AttachmentMedia::shared(), run),
                 ExportFiles::Failure);
    EXPECT_EQ(test::readFile(folder / "Messages" / "chat.db"), store);
    EXPECT_EQ(test::readFile(folder / "AddressBook" / "AddressBook-v22.abcddb"), contacts);
    // The refusal has to come before the destination is created, so not even an empty file may
    // appear under this name.
    EXPECT_FALSE(fs::exists(folder / "Messages" / "chat.db-wal"));
    // Beside the stores is fine.
    EXPECT_NO_THROW(ExportJob::write(thread, ExportFormat::csv, options(), folder / "out.csv", AttachmentMedia::shared(), run));
}

// A copy that fails (here a file too large for the process's size limit)
// fails the HTML export, and nothing of it is left: no folder, no temporary.
TEST_F(ExportJobs, AFailedAttachmentCopyFailsTheWholeExport) {
    const fs::path folder = fresh("toolarge");
    std::string out;
    // The limit is set in a separate bash process, so the test runner keeps its own. In bash,
    // ulimit -f counts units of 1024 bytes, which makes 64 KiB. Going over it normally kills the
    // process with SIGXFSZ; the ignored signal stays ignored across exec, so the tool gets a write
    // error that it can report. The script is quoted once more as a whole because it passes
    // through two shells.
    const int status = test::runCommand(
        "bash -c " + test::shellQuote("trap '' XFSZ; ulimit -f 64; exec " + test::shellQuote(test::devTool().string()) +
                                      " export " + test::shellQuote((*dir_ / "library").string()) +
                                      " person:card:1 --format html --out " +
                                      test::shellQuote((folder / "page").string()) + " 2>&1"),
        &out);
    EXPECT_EQ(status, 1) << out;
    EXPECT_NE(out.find("cannot copy the attachment"), std::string::npos) << out;
    EXPECT_TRUE(fs::is_empty(folder));
}

// A write that fails part-way, a free-space query that finds no room, or a
// stop, fails the export with its kind; the earlier export at the destination
// stays as it was and nothing else is left. A query that gives no answer
// decides nothing.
TEST_F(ExportJobs, AFullDiskOrAFailedWriteLeavesTheEarlierExport) {
    const auto library = open("SELECT 1");
    const MessageThread thread = library->thread(conversation(*library, "person:card:1"), DateRange::all());
    // One attachment large enough for its copy to be checked for room.
    const auto large = std::find_if(thread.messages.begin(), thread.messages.end(), [](const Message& m) {
        return !m.attachments.empty() && m.attachments.front().readablePath();
    });
    ASSERT_NE(large, thread.messages.end());
    // One byte over the threshold is enough for the copy of this attachment to count as large.
    test::writeFile(*large->attachments.front().readablePath(), std::string(ExportFiles::largeFileBytes + 1, 'x'));

    using Kind = ExportFiles::Failure::Kind;
    // Taken before anything is injected, so cases that replace one call can keep the real version
    // of the other.
    const ExportFiles::SystemCalls normal = ExportFiles::systemCalls();
    const struct {
        const char* what;
        int writeError;
        ExportFiles::SystemCalls calls;
        // Empty means the export must succeed in spite of the replaced call.
        std::optional<Kind> failure;
        bool stopped = false;  // the caller's stop is set
    } cases[] = {
        {"a write finds the disk full", ENOSPC, {partThenFail, normal.statvfs}, Kind::noSpace},
        {"a write finds the quota used up", EDQUOT, {partThenFail, normal.statvfs}, Kind::noSpace},
        {"a write is too large for the file system", EFBIG, {partThenFail, normal.statvfs}, Kind::cannotWrite},
        {"a write meets a failing disk", EIO, {partThenFail, normal.statvfs}, Kind::cannotWrite},
        {"the free-space query finds no room", 0, {normal.write, diskFull}, Kind::noSpace},
        {"the free-space query fails", 0, {normal.write, unanswered}, std::nullopt},
        {"the file system gives no sizes", 0, {normal.write, sizeless}, std::nullopt},
        {"the run is stopped", 0, normal, Kind::stopped, true},
    };
    for (const ExportFormat format : {ExportFormat::csv, ExportFormat::html, ExportFormat::pdf}) {
        const fs::path folder = fresh("full-" + std::to_string(static_cast<int>(format)));
        const fs::path to = folder / "earlier";
        // Made with the real system calls, this is the export that the cases below must leave as
        // it is.
        ExportJob::write(thread, format, options(), to, AttachmentMedia::shared());
        const auto earlier = contents(folder);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", format " + std::to_string(static_cast<int>(format)));
            // Read by partThenFail alone; the cases with 0 use the real write.
            writeError = c.writeError;
            std::optional<Kind> failed;
            try {
                // Declared inside the try block so that it is destroyed before the handler and the
                // checks run.
                const Injected injected(c.calls);
                ExportJob::Run run;
                // Answers yes from the first question on, so the run stops as early as it asks.
                if (c.stopped) run.control.stop = [] { return true; };
                ExportJob::write(thread, format, options(), to, AttachmentMedia::shared(), run);
            } catch (const ExportFiles::Failure& failure) {
                failed = failure.kind;
            }
            EXPECT_EQ(failed, c.failure);
            // Written again whole, the export is the same bytes as before.
            EXPECT_EQ(contents(folder), earlier);
        }
    }
}

TEST_F(ExportJobs, ForeignDestinationsAreLeftAlone) {
    const auto library = open();
    const MessageThread thread = library->thread(conversation(*library, "person:card:0"), DateRange::all());
    const fs::path folder = fresh("refused");

    // Only an earlier export is replaced; anything else stays as it is.
    fs::create_directories(folder / "mine");
    test::writeFile(folder / "mine" / "notes.txt", "keep");
    try {
        // The folder exists but holds a file that no export made, so it must be refused and not
        // emptied or merged into.
        ExportJob::write(thread, ExportFormat::html, options(), folder / "mine", AttachmentMedia::shared());
        ADD_FAILURE() << "replaced a folder that is not an export";
    } catch (const ExportFiles::Failure& failure) {
        EXPECT_EQ(failure.kind, ExportFiles::Failure::Kind::destinationRefused);
    }
    EXPECT_EQ(test::readFile(folder / "mine" / "notes.txt"), "keep");
    // A file export cannot take the place of a folder either.
    EXPECT_THROW(ExportJob::write(thread, ExportFormat::csv, options(), folder / "mine", AttachmentMedia::shared()),
                 ExportFiles::Failure);

    ExportJob::write(thread, ExportFormat::html, options(), folder / "page", AttachmentMedia::shared());
    // A second export replaces the earlier folder as a whole. Were it written into the old one,
    // this stray file would survive among the new attachments.
    test::writeFile(folder / "page" / "files" / "stale.jpg", "old");
    ExportJob::write(thread, ExportFormat::html, options(), folder / "page", AttachmentMedia::shared());
    EXPECT_FALSE(fs::exists(folder / "page" / "files" / "stale.jpg"));
    EXPECT_EQ(names(folder), (std::set<std::string>{"mine", "page"}));
}

TEST_F(ExportJobs, BatchesNumberTakenNames) {
    // The dot in the title must not be taken for the start of an extension when a number or .pdf
    // is added to the name.
    const auto library = open("UPDATE chat SET display_name = 'Trip v1.2' WHERE style = 43");
    const Conversation orla = conversation(*library, "person:card:1");
    const Conversation group = conversation(*library, "group:iMessage;+;chat5698597823");
    Conversation nobody = orla;
    nobody.chatIDs = {999999};  // no messages
    const MessageThread orlaThread = library->thread(orla, DateRange::all());
    const std::string orlaName = ExportNames::fileName(orlaThread, zone(), ExportText(ExportLanguage::en, Locale("en_US")));

    const fs::path pdfs = fresh("batch-pdf");
    // Takes the second name beforehand. The three exports of the same person then get the plain
    // name, 3 and 4: the first finds its name free, the next finds 2 taken by this file, and the
    // last goes on after 3.
    test::writeFile(pdfs / (orlaName + " 2.pdf"), "someone else's");
    const Exported pdf =
        ExportJob::exportBatch(*library, {orla, nobody, orla, group, orla}, batch(ExportFormat::pdf, pdfs),
                               AttachmentMedia::shared());
    // Five conversations were asked for: four are written and the one without messages is skipped,
    // using up no number.
    EXPECT_EQ(pdf.count, 4);
    EXPECT_EQ(pdf.skipped, 1);
    EXPECT_EQ(pdf.url, pdfs);
    EXPECT_EQ(pdf.pictures, 0);
    // Pages, digests, fingerprint and size describe a single export, so a batch leaves them empty.
    EXPECT_FALSE(pdf.pages || pdf.fileSHA256 || pdf.fingerprint || pdf.bytes);
    const auto groupThread = library->thread(group, DateRange::all());
    EXPECT_EQ(pdf.messages, 3 * static_cast<int64_t>(orlaThread.messages.size()) +
                                static_cast<int64_t>(groupThread.messages.size()));
    const std::string groupName =
        ExportNames::fileName(groupThread, zone(), ExportText(ExportLanguage::en, Locale("en_US")));
    EXPECT_EQ(groupName.rfind("Messages with Trip v1.2 (", 0), 0u);
    EXPECT_EQ(names(pdfs), (std::set<std::string>{orlaName + ".pdf", orlaName + " 2.pdf", orlaName + " 3.pdf",
                                                  orlaName + " 4.pdf", groupName + ".pdf"}));
    EXPECT_EQ(test::readFile(pdfs / (orlaName + " 2.pdf")), "someone else's");

    const fs::path pages = fresh("batch-html");
    // HTML exports are folders, so the number goes at the end of the bare name.
    ExportJob::exportBatch(*library, {group, group}, batch(ExportFormat::html, pages), AttachmentMedia::shared());
    EXPECT_EQ(names(pages), (std::set<std::string>{groupName, groupName + " 2"}));
    EXPECT_TRUE(fs::exists(pages / (groupName + " 2") / "index.html"));

    // A batch in which nothing has messages is no failure; it reports two skipped and writes no
    // file.
    const Exported none = ExportJob::exportBatch(*library, {nobody, nobody}, batch(ExportFormat::csv, fresh("empty")),
                                                 AttachmentMedia::shared());
    EXPECT_EQ(none.count, 0);
    EXPECT_EQ(none.skipped, 2);
    EXPECT_TRUE(names(*dir_ / "empty").empty());
}

TEST_F(ExportJobs, BatchNamesHoldNoControlsAndFitTheFileSystem) {
    // The first title becomes a, a zero byte, then b/c; the zero byte and the slash each turn into
    // a hyphen. The second is 300 letters, more than the 255 bytes that common file systems allow
    // in a name.
    const struct {
        std::string displayName;  // SQL
        std::string begins;
    } cases[] = {
        {"'a' || char(0) || 'b/c'", "Messages with a-b-c ("},
        {"printf('%.300c', 'x')", "Messages with xxxx"},
    };
    for (const auto& c : cases) {
        const auto library = open("UPDATE chat SET display_name = " + c.displayName + " WHERE style = 43");
        const Conversation group = conversation(*library, "group:iMessage;+;chat5698597823");
        // open has just raised the counter, so each case gets a folder of its own.
        const fs::path folder = fresh("titles" + std::to_string(copies_));
        // The group is exported twice so that the second name carries a number, which has to fit
        // within the limit as well.
        ExportJob::exportBatch(*library, {group, group}, batch(ExportFormat::csv, folder), AttachmentMedia::shared());
        const auto written = names(folder);
        // If shortening had cut the number off, both exports would share a name and one file would
        // be missing.
        ASSERT_EQ(written.size(), 2u);
        for (const std::string& name : written) {
            EXPECT_EQ(name.rfind(c.begins, 0), 0u) << name;
            EXPECT_LE(name.size(), ExportNames::maxNameBytes);
        }
    }
}

TEST_F(ExportJobs, AStoppedBatchKeepsOnlyWholeFiles) {
    const auto library = open();
    const Conversation orla = conversation(*library, "person:card:1");
    const fs::path folder = fresh("stopped");
    std::vector<double> seen;
    ExportJob::Run run;
    run.control.progress = [&](double p) { seen.push_back(p); };
    // With two files the first covers progress from 0 to 0.5 and the second from 0.5 to 1. The
    // strict comparison lets the first one finish and stops the run within the second.
    run.control.stop = [&] { return !seen.empty() && seen.back() > 0.5; };  // during the second file
    EXPECT_EQ(failureOf([&] {
                  ExportJob::exportBatch(*library, {orla, orla}, batch(ExportFormat::pdf, folder),
                                         AttachmentMedia::shared(), run);
              }),
              ExportFiles::Failure::Kind::stopped);
    const auto written = names(folder);
    ASSERT_EQ(written.size(), 1u);
    EXPECT_NE(written.begin()->find(".pdf"), std::string::npos);
    ASSERT_FALSE(seen.empty());
    // Progress must not go back when the batch moves from one file to the next.
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_NE(std::find(seen.begin(), seen.end(), 0.5), seen.end());  // the first file's end: (0 + 1) / 2
    EXPECT_LE(seen.back(), 1.0);

    // Stopped from the start, the batch adds nothing, and the file kept from the earlier run
    // stays.
    run.control.stop = [] { return true; };
    EXPECT_EQ(failureOf([&] {
                  ExportJob::exportBatch(*library, {orla}, batch(ExportFormat::csv, folder), AttachmentMedia::shared(), run);
              }),
              ExportFiles::Failure::Kind::stopped);
    EXPECT_EQ(names(folder), written);
}

TEST_F(ExportJobs, VerificationHashesTheBytesItChecked) {
    const auto library = open();
    const MessageThread thread = library->thread(conversation(*library, "person:card:2"), DateRange::all());
    const fs::path folder = fresh("verify");
    ExportJob::write(thread, ExportFormat::pdf, options(), folder / "a.pdf", AttachmentMedia::shared());
    test::writeFile(folder / "note.txt", "words");
    const auto digest = Sha256::fileHex(folder / "a.pdf");

    const auto checked = ExportJob::verify(folder / "a.pdf", library.get(), AttachmentMedia::shared());
    EXPECT_TRUE(std::holds_alternative<Verifier::Matches>(checked.check.outcome));
    EXPECT_EQ(checked.sha256, digest);
    // A stop seen at any step ends the check as stopped, never with a verdict
    // (how often the render asks varies a little with its threads' timing).
    ASSERT_EQ(test::runCommand("qpdf " + test::shellQuote((folder / "a.pdf").string()) + " " +
                               test::shellQuote((folder / "b.pdf").string())),
              0);
    // The count is raised before it is compared and is not below zero, so this stop does not fire;
    // it just records how many times a full check asks.
    int polls = 0;
    const auto whole = ExportJob::verify(folder / "b.pdf", library.get(), AttachmentMedia::shared(),
                                         Control{[&] { return ++polls < 0; }, {}});
    EXPECT_TRUE(std::holds_alternative<Verifier::Matches>(whole.check.outcome));
    // The points are the first poll, a third and two thirds of the way: 90 polls would give 1, 30
    // and 60. They keep clear of the end, since a run with slightly fewer polls might otherwise
    // finish before the stop.
    for (const int at : {1, polls / 3, 2 * polls / 3}) {
        int seen = 0;
        // Once reached, the stop goes on answering yes, as a real one would, so it does not matter
        // which later step asks.
        const auto stopped = ExportJob::verify(folder / "b.pdf", library.get(), AttachmentMedia::shared(),
                                               Control{[&] { return ++seen >= at; }, {}});
        EXPECT_TRUE(stopped.check.stopped) << "stopped at poll " << at << " of " << polls;
    }

    const struct {
        fs::path file;
        Verifier::Outcome outcome;
        std::optional<std::string> sha256;
    } withoutLibrary[] = {
        {folder / "a.pdf", Verifier::MessagesUnreadable{}, digest},
        {folder / "note.txt", Verifier::NotAnExport{Verifier::NotAnExport::Reason::notPdf}, Sha256::hex("words")},
        {folder / "absent.pdf", Verifier::NotAnExport{Verifier::NotAnExport::Reason::missing}, std::nullopt},
    };
    for (const auto& c : withoutLibrary) {
        // With no library the export is still recognised but its messages cannot be compared. The
        // digest depends on the file alone: it is given even for a text file, and is missing just
        // where there is no file to read.
        const auto result = ExportJob::verify(c.file, nullptr, AttachmentMedia::shared());
        EXPECT_EQ(result.check.outcome, c.outcome) << c.file;
        EXPECT_EQ(result.sha256, c.sha256) << c.file;
    }
}

TEST_F(ExportJobs, OptionsComeFromTheSettings) {
    // A record drops the title and cover photo even when they are passed in, and a regional locale
    // such as es_MX is reduced to its language.
    const ExportOptions record =
        ExportJob::options(ExportLayout::record, "Title", "guid", "Sam", "a4", zone(), Locale("es_MX"), Date{100.5});
    EXPECT_EQ(record.paper, Paper::a4);
    EXPECT_EQ(record.meName, "Sam");
    EXPECT_EQ(record.timeZoneID, "America/Los_Angeles");
    EXPECT_EQ(record.language, ExportLanguage::es);
    EXPECT_EQ(record.edition, ExportOptions::currentEdition);
    EXPECT_TRUE(record.includeAttachments);
    EXPECT_FALSE(record.messageLimit || record.title || record.coverPhoto);
    // A book keeps both. A paper name that is not known falls back to the usual paper of the
    // current region.
    const ExportOptions book =
        ExportJob::options(ExportLayout::book, "Title", "guid", "", "other", zone(), Locale("en_US"), Date{0});
    EXPECT_EQ(book.title, "Title");
    EXPECT_EQ(book.coverPhoto, "guid");
    EXPECT_EQ(book.paper, Paper::forCurrentRegion());
}

}  // namespace
}  // namespace quirewell
