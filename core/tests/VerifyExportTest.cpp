// Verifying exports of the sample library through the developer tool, against
// edited copies of its store and edited copies of the files.

#include <gtest/gtest.h>

#include <qpdf/Pl_Flate.hh>
#include <qpdf/Pl_String.hh>
#include <sys/stat.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "core/media/Pictures.h"
#include "core/pdf/VerificationRecord.h"
#include "core/tests/support/TestSupport.h"

namespace quirewell {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using test::shellQuote;

// Runs the developer tool as a separate process to export a sample library to PDF and then verify
// such files, checking the JSON verdict against the one expected. One library, one baseline PDF
// and the facts printed for it are made once and shared by the tests, which leave them unchanged
// and edit copies. A changed store comes from a copied library altered with SQL. A changed file
// comes from qpdf, either by editing its text form or by rearranging its pages. Both kinds end in
// the same verification helper, which checks the exit status against the reported case before
// handing the result back.
class VerifyExport : public ::testing::Test {
protected:
    // The order matters: the temporary folder must exist before anything else, because library()
    // and the error file used by run() are paths inside it. The library must then be generated
    // before it can be exported.
    static void SetUpTestSuite() {
        dir_ = std::make_unique<test::TempDir>("quirewell-verify");
        run("sample library --small --out " + shellQuote(library().string()));
        pdf_ = *dir_ / "orla.pdf";
        // The baseline is the record layout of one person's conversation. Tests that need the book
        // layout, another conversation or a date range make their own export.
        exported_ = exportPdf(library(), "person:card:1", "record", pdf_);
    }
    static void TearDownTestSuite() { dir_.reset(); }

    static fs::path library() { return *dir_ / "library"; }

    // The tool's output; a failed command fails the test with its messages.
    static std::string run(const std::string& arguments) {
        // Messages on stderr go to a file so that the returned text is the tool's standard output
        // alone, which callers parse as JSON. The file is overwritten by the next call. The check
        // is an EXPECT because gtest's ASSERT macros can't be used in a function that returns a
        // value.
        std::string out;
        const fs::path errors = *dir_ / "stderr.txt";
        const int status = test::runCommand(
            shellQuote(test::devTool().string()) + " " + arguments + " 2>" + shellQuote(errors.string()), &out);
        EXPECT_EQ(status, 0) << test::readFile(errors);
        return out;
    }
    // Folder, id and output path are quoted here, but layout and options are pasted in as they
    // are. That lets one options string carry several flags, and it leaves the quoting of values
    // with spaces to the caller, as in --me 'Orla Venn'.
    static Json exportPdf(const fs::path& folder, const std::string& id, const std::string& layout,
                          const fs::path& out, const std::string& options = "") {
        return Json::parse(run("export " + shellQuote(folder.string()) + " " + shellQuote(id) +
                               " --format pdf --layout " + layout + " " + options + " --out " +
                               shellQuote(out.string())));
    }
    // The tool exits 0 for a match and 1 for any other outcome. `environment`
    // goes before the command; a verification that hangs is ended.
    static Json verify(const fs::path& folder, const fs::path& pdf, const std::string& environment = "") {
        // The environment text stands before timeout, so the shell sets the variable for that
        // command and the tool inherits it.
        std::string out;
        const int status = test::runCommand(environment + " timeout 120 " + shellQuote(test::devTool().string()) +
                                                " verify " + shellQuote(folder.string()) + " " +
                                                shellQuote(pdf.string()) + " 2>/dev/null",
                                            &out);
        // With exceptions turned off, output that isn't JSON gives a discarded value. The failure
        // is then reported with the file's path and the raw output instead of as a parse
        // exception.
        const Json result = Json::parse(out, nullptr, false);
        EXPECT_FALSE(result.is_discarded()) << pdf << ": " << out;
        if (result.is_discarded()) return Json::object();
        // The exit status and the printed case are two reports of the same verdict, so each
        // verification also checks that they agree.
        EXPECT_EQ(status, result["case"] == "matches" ? 0 : 1) << pdf;
        return result;
    }

    // A copy of the sample library whose store was changed by the SQL.
    static fs::path editedLibrary(const std::string& name, const std::string& sql) {
        // The name must be new within the suite: a recursive fs::copy without an overwrite option
        // reports an error when a file is already there. The original library is never touched, so
        // tests don't depend on the order in which they run.
        const fs::path copy = *dir_ / name;
        fs::copy(library(), copy, fs::copy_options::recursive);
        EXPECT_EQ(test::runCommand("sqlite3 " + shellQuote((copy / "Messages" / "chat.db").string()) + " " +
                                   shellQuote(sql)),
                  0);
        return copy;
    }

    // The export opened by qpdf in its editable form, changed, and written back.
    static fs::path editedPdf(const std::string& name, const std::function<void(std::string&)>& edit,
                              const fs::path& from = pdf_) {
        // QDF form has uncompressed streams and, with object streams disabled, each object as
        // plain text, so the edit can find and change things by searching the string. The name
        // yields two files, name.qdf and name.pdf.
        const fs::path qdf = *dir_ / (name + ".qdf");
        const fs::path out = *dir_ / (name + ".pdf");
        EXPECT_EQ(test::runCommand("qpdf --qdf --object-streams=disable " + shellQuote(from.string()) + " " +
                                   shellQuote(qdf.string())),
                  0);
        std::string text = test::readFile(qdf);
        // An ASSERT that fails inside the edit leaves just the callback. The steps below still
        // run, on whatever text the edit left behind.
        edit(text);
        test::writeFile(qdf, text);
        // Edits may change the length of the text, which shifts the offsets of later objects.
        // fix-qdf recalculates the cross-reference table and the stream lengths, so callbacks
        // needn't keep them right.
        EXPECT_EQ(test::runCommand("fix-qdf " + shellQuote(qdf.string()) + " > " + shellQuote(out.string())), 0);
        return out;
    }

    // The export's pages rearranged by qpdf, its document information kept.
    static fs::path rearranged(const std::string& name, const fs::path& from, const std::string& pages) {
        // The source is named twice: first as the file whose document-level data is kept, then
        // inside --pages as the source of the pages. In the page list z means the last page, so
        // 1,3-z leaves out page 2.
        const fs::path out = *dir_ / (name + ".pdf");
        EXPECT_LE(test::runCommand("qpdf " + shellQuote(from.string()) + " --pages " + shellQuote(from.string()) + " " +
                                   pages + " -- " + shellQuote(out.string()) + " 2>/dev/null"),
                  3);
        return out;
    }

    // The text of the Keywords in a file's editable form.
    static std::string keywordsIn(const std::string& qdf) {
        // The value begins 11 characters after the match, the length of the searched text with its
        // opening parenthesis. It ends at the first closing parenthesis, so this suits a value
        // without parentheses of its own.
        const size_t at = qdf.find("/Keywords (");
        EXPECT_NE(at, std::string::npos);
        const size_t start = at + 11;
        return qdf.substr(start, qdf.find(')', start) - start);
    }

    // Inter with every advance width 4 % wider and its tables' checksums
    // renewed, as a newer release of the face would be.
    static fs::path otherInter() {
        const fs::path folder = *dir_ / "other-inter";
        // The fonts are made at the first call and reused for the rest of the suite, since the
        // folder lies in the shared temporary directory.
        if (fs::exists(folder)) return folder;
        fs::create_directories(folder);
        const fs::path script = *dir_ / "wider.py";
        // The script finds hmtx through the font's table directory, reads from hhea how many
        // advances there are, and scales each one: 1000 becomes 1040, with 65535 as the ceiling.
        // It then sums the table as big-endian 32-bit words, padded with zeros to a multiple of
        // four bytes, and stores that sum in the table's directory entry. Outlines are left alone,
        // so text keeps its shapes but takes up different widths.
        test::writeFile(script, R"PY(
import os, struct, sys
source, target = sys.argv[1], sys.argv[2]
for name in sorted(os.listdir(source)):
    if not name.startswith("Inter-"):
        continue
    data = bytearray(open(os.path.join(source, name), "rb").read())
    tables = {}
    for i in range(struct.unpack(">H", data[4:6])[0]):
        entry = 12 + 16 * i
        offset, length = struct.unpack(">II", data[entry + 8:entry + 16])
        tables[bytes(data[entry:entry + 4])] = (entry, offset, length)
    metrics = struct.unpack(">H", data[tables[b"hhea"][1] + 34:tables[b"hhea"][1] + 36])[0]
    entry, offset, length = tables[b"hmtx"]
    for i in range(metrics):
        at = offset + 4 * i
        advance = struct.unpack(">H", data[at:at + 2])[0]
        data[at:at + 2] = struct.pack(">H", min(65535, round(advance * 1.04)))
    padded = bytes(data[offset:offset + length]) + bytes((4 - length % 4) % 4)
    data[entry + 4:entry + 8] = struct.pack(">I", sum(struct.unpack(">%dI" % (len(padded) // 4), padded)) & 0xFFFFFFFF)
    open(os.path.join(target, name), "wb").write(data)
)PY");
        EXPECT_EQ(test::runCommand("python3 " + shellQuote(script.string()) + " /usr/share/fonts/opentype/inter " +
                                   shellQuote(folder.string())),
                  0);
        return folder;
    }
    // Meant for the environment argument of verify(). Exports don't receive it, so a file is made
    // with the usual font and then checked with the wider one.
    static std::string otherComputer() { return "QUIREWELL_INTER_FOLDER=" + shellQuote(otherInter().string()); }

    // Shared by the whole suite and filled by SetUpTestSuite. The baseline path and its facts are
    // read by later tests, so a test that needs another file has to write it under a different
    // name.
    static inline std::unique_ptr<test::TempDir> dir_;
    static inline fs::path pdf_;
    static inline Json exported_;
};

TEST_F(VerifyExport, EveryConversationMatchesInBothLayouts) {
    // The tool prints one JSON object per line, so the listing is read and parsed line by line.
    std::istringstream lines(run("conversations " + shellQuote(library().string())));
    int checked = 0;
    for (std::string line; std::getline(lines, line);) {
        const std::string id = Json::parse(line)["id"];
        for (const std::string layout : {"record", "book"}) {
            // The same path is overwritten on each round, so only the latest export exists when it
            // is verified.
            const fs::path pdf = *dir_ / "each.pdf";
            const Json facts = exportPdf(library(), id, layout, pdf);
            const Json result = verify(library(), pdf);
            ASSERT_EQ(result["case"], "matches") << id << " " << layout << " " << result.dump();
            EXPECT_EQ(result["payload"]["pages"], facts["pages"]);
            EXPECT_EQ(result["payload"]["messages"], facts["messages"]);
            EXPECT_EQ(result["payload"]["fingerprint"], facts["fingerprint"]);
            EXPECT_TRUE(result["sameBytes"]);
            EXPECT_EQ(result["picturesDrawn"], 0);  // an unchanged file is never drawn
            const std::string detail = result["detail"];
            const std::string opening = facts["pages"] == 1 ? "Its page matches the messages on this computer, word for word: "
                                                            : "All " + facts["pages"].dump() + " pages match";
            // A reverse search limited to position 0 succeeds only if the text starts with the
            // opening. The opening has a form of its own for one page, while for three pages it
            // reads "All 3 pages match".
            EXPECT_EQ(detail.rfind(opening, 0), 0u) << detail;
            ++checked;
        }
    }
    // Eight conversations in two layouts make 16. Without this count, an empty listing would run
    // the loop zero times and the test would pass without checking anything.
    EXPECT_EQ(checked, 16);
}

TEST_F(VerifyExport, EditedStoresNoLongerMatch) {
    // One text message of the exported chat, and the chat itself.
    const std::string message =
        "(SELECT m.ROWID FROM message m JOIN chat_message_join j ON j.message_id = m.ROWID JOIN chat c ON c.ROWID = "
        "j.chat_id WHERE c.guid = 'iMessage;-;+14155550147' AND m.text IS NOT NULL AND m.associated_message_type = 0 "
        "ORDER BY m.ROWID LIMIT 1)";
    // Read once as a number, so the cases below can compare it with the count found in the changed
    // store.
    const int64_t exported = exported_["messages"];

    const Json deleted = verify(editedLibrary("deleted", "DELETE FROM message WHERE ROWID = " + message), pdf_);
    EXPECT_EQ(deleted["case"], "messagesDiffer");
    EXPECT_EQ(deleted["payload"]["exported"], exported);
    // The subquery picks one ordinary text message, so deleting it lowers the count by exactly one
    // while the exported count stays as recorded.
    EXPECT_EQ(deleted["payload"]["now"], exported - 1);

    // attributedBody is cleared along with the change because it can hold the message's wording
    // too; text is then the one place left with words.
    const Json edited = verify(
        editedLibrary("edited", "UPDATE message SET text = 'Other words', attributedBody = NULL WHERE ROWID = " + message),
        pdf_);
    EXPECT_EQ(edited["case"], "messagesDiffer");
    // The count is the same on both sides here, so the difference must be found in the content.
    // The phrase in parentheses is how the detail says so.
    EXPECT_EQ(edited["payload"]["now"], exported);
    EXPECT_NE(edited["detail"].get<std::string>().find("(a message or an attachment is different)."), std::string::npos);

    EXPECT_EQ(verify(editedLibrary("missing", "DELETE FROM chat WHERE guid = 'iMessage;-;+14155550147'"), pdf_)["case"],
              "conversationMissing");

    // The store opens and lists its conversations, but a thread's attachments cannot be read.
    EXPECT_EQ(verify(editedLibrary("unreadable",
                                   "ALTER TABLE message_attachment_join RENAME COLUMN attachment_id TO other"),
                     pdf_)["case"],
              "messagesUnreadable");
    // The copy is made in the normal way first and its database is then overwritten with plain
    // text. A file that isn't a database gets the same verdict as a store in which one table can't
    // be read.
    const fs::path garbage = editedLibrary("garbage", "");
    test::writeFile(garbage / "Messages" / "chat.db", "not a store");
    EXPECT_EQ(verify(garbage, pdf_)["case"], "messagesUnreadable");
}

TEST_F(VerifyExport, AChatGainedLaterIsNotRead) {
    // The same person on SMS, with a message newer than the export.
    const fs::path gained = editedLibrary("gained", R"SQL(
        INSERT INTO handle (id, service) VALUES ('+14155550147', 'SMS');
        INSERT INTO chat (guid, style, chat_identifier, service_name)
            VALUES ('SMS;-;+14155550147', 45, '+14155550147', 'SMS');
        INSERT INTO chat_handle_join SELECT c.ROWID, h.ROWID FROM chat c, handle h
            WHERE c.guid = 'SMS;-;+14155550147' AND h.id = '+14155550147' AND h.service = 'SMS';
        INSERT INTO message (guid, text, handle_id, service, date)
            SELECT 'gained-1', 'A new address', ROWID, 'SMS', (SELECT max(date) + 1 FROM message)
            FROM handle WHERE id = '+14155550147' AND service = 'SMS';
        INSERT INTO chat_message_join SELECT c.ROWID, m.ROWID, m.date FROM chat c, message m
            WHERE c.guid = 'SMS;-;+14155550147' AND m.guid = 'gained-1';
    )SQL");
    const std::string conversations = run("conversations " + shellQuote(gained.string()));
    // Shows that the tool does list the two services as one conversation in this copy. Otherwise
    // the match below could come simply from the SMS chat not being linked to the person.
    ASSERT_NE(conversations.find("\"services\":[\"SMS\",\"iMessage\"]"), std::string::npos);
    EXPECT_EQ(verify(gained, pdf_)["case"], "matches");
}

TEST_F(VerifyExport, EditedFilesAreChanged) {
    // Two different letters of the first text on page 3 change places.
    const fs::path text = editedPdf("text", [](std::string& pdf) {
        // qpdf writes this marker before a page's content stream in QDF form. The search is
        // bounded by the next endstream, so the edit can't stray onto another page.
        size_t at = pdf.find("%% Contents for page 3");
        ASSERT_NE(at, std::string::npos);
        const size_t end = pdf.find("endstream", at);
        for (at = pdf.find('(', at); at < end; at = pdf.find('(', at + 1)) {
            const size_t close = pdf.find(')', at);
            const std::string piece = pdf.substr(at + 1, close - at - 1);
            const size_t other = piece.find_first_not_of(piece[0]);
            // Strings with a backslash are passed over because a swap could break an escape
            // sequence. Strings made of one repeated character, and empty ones, are passed over
            // because a swap would change nothing.
            if (piece.find('\\') != std::string::npos || other == std::string::npos) continue;
            // In "aab" the first differing character is at index 2, so the result is "baa". Length
            // and set of characters stay the same, which means the page's font already covers the
            // edited text.
            std::swap(pdf[at + 1], pdf[at + 1 + other]);
            return;
        }
        FAIL() << "no text on page 3";
    });
    const Json changed = verify(library(), text);
    EXPECT_EQ(changed["case"], "pdfChanged");
    EXPECT_EQ(changed["payload"]["pages"], Json::array({3}));
    EXPECT_FALSE(changed["payload"]["picturesOnly"]);
    EXPECT_EQ(changed["detail"],
              "The messages on this computer are the ones that were exported, but the text on page 3 of this file is "
              "different.");

    // The first photo replaced by a grey one of the same size.
    std::string images;
    // pdfimages numbers the objects as they are in the baseline file, which is how the photo is
    // found again in the edited form below.
    ASSERT_EQ(test::runCommand("pdfimages -list " + shellQuote(pdf_.string()), &images), 0);
    std::istringstream rows(images);
    std::string row;
    // The header takes two lines, the column names and a rule of dashes, and both are read and
    // dropped.
    std::getline(rows, row), std::getline(rows, row);  // the header
    int object = 0, width = 0, height = 0;
    std::set<int> pages;
    while (std::getline(rows, row)) {
        // page num type width height color comp bpc enc interp object ...
        std::istringstream fields(row);
        std::string column[11];
        for (std::string& value : column) fields >> value;
        // Only JPEG images are considered because the replacement is a JPEG and the image's
        // dictionary, with its filter, is left as it is.
        if (column[8] != "jpeg") continue;
        if (!object) object = std::stoi(column[10]), width = std::stoi(column[3]), height = std::stoi(column[4]);
        // One image object can be drawn on several pages and then has several rows. The set keeps
        // each page once and in ascending order, the form in which the verdict is expected to list
        // them.
        if (std::stoi(column[10]) == object) pages.insert(std::stoi(column[0]));
    }
    ASSERT_NE(object, 0) << images;
    // Three bytes per pixel, all with the value 90, give an even dark grey. Width and height must
    // equal the original's because the image dictionary still states them.
    const auto grey = Pictures::encodeJpeg(Bitmap::fromRgb(width, height, std::vector<uint8_t>(size_t(width) * size_t(height) * 3, 90)), 0.8);
    ASSERT_TRUE(grey);
    const fs::path picture = editedPdf("picture", [&](std::string& pdf) {
        // QDF form renumbers objects but notes each one's earlier number in a comment, which ties
        // the number given by pdfimages to the right object here.
        const size_t at = pdf.find("%% Original object ID: " + std::to_string(object) + " 0\n");
        ASSERT_NE(at, std::string::npos);
        // The data starts after the 7 characters of the stream keyword and its line break, and
        // ends before the line break that precedes endstream. The new JPEG may be shorter or
        // longer, as fix-qdf renews the length.
        const size_t data = pdf.find("stream\n", at) + 7;
        const size_t end = pdf.find("\nendstream", data);
        pdf.replace(data, end - data, *grey);
    });
    const Json replaced = verify(library(), picture);
    EXPECT_EQ(replaced["case"], "pdfChanged");
    EXPECT_EQ(replaced["payload"]["pages"], Json(std::vector<int>(pages.begin(), pages.end())));
    EXPECT_TRUE(replaced["payload"]["picturesOnly"]);
    EXPECT_NE(replaced["detail"].get<std::string>().find("but the pictures on page"), std::string::npos);

    // Rewritten by qpdf: other bytes, pages drawn from equal objects, so none is drawn.
    const Json rewritten = verify(library(), rearranged("rewritten", pdf_, "1-z"));
    EXPECT_EQ(rewritten["case"], "matches");
    EXPECT_FALSE(rewritten["sameBytes"]);
    EXPECT_EQ(rewritten["picturesDrawn"], 0);
    // Its content streams written anew: the same pages, each compared as a picture.
    const Json normalized = verify(library(), editedPdf("normalized", [](std::string&) {}));
    EXPECT_EQ(normalized["case"], "matches");
    EXPECT_EQ(normalized["picturesDrawn"], 2 * exported_["pages"].get<int>());
}

TEST_F(VerifyExport, OtherFilesAreNotExportsForTheirReason) {
    const fs::path note = *dir_ / "note.txt";
    test::writeFile(note, "Just some words.\n");
    // Printing through pdftocairo keeps the look of the pages but makes a new file without the
    // record, so appearance alone doesn't make a file an export.
    const fs::path printed = *dir_ / "printed.pdf";
    ASSERT_EQ(test::runCommand("pdftocairo -pdf " + shellQuote(pdf_.string()) + " " + shellQuote(printed.string())), 0);
    fs::path plain;
    // Takes a PDF that the sample library itself contains: a regular document that didn't come
    // from the exporter. The check below makes sure there is one.
    for (const auto& entry : fs::recursive_directory_iterator(library()))
        if (entry.path().extension() == ".pdf") plain = entry.path();
    ASSERT_FALSE(plain.empty());
    const fs::path locked = *dir_ / "locked.pdf";
    ASSERT_LE(test::runCommand("qpdf --encrypt user owner 256 -- " + shellQuote(pdf_.string()) + " " +
                               shellQuote(locked.string()) + " 2>/dev/null"),
              3);
    // Keywords are still present but can't be decoded, which has to give a different reason from a
    // file that has no record.
    const fs::path malformed = editedPdf("malformed", [](std::string& pdf) {
        const std::string keywords = keywordsIn(pdf);
        pdf.replace(pdf.find(keywords), keywords.size(), "quirewell-verify:!!");
    });
    // Opening a FIFO to read normally waits for a writer, and none ever comes here. The kind of
    // file therefore has to be checked before opening it, or the verification would run into its
    // time limit.
    const fs::path fifo = *dir_ / "fifo.pdf";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Reading /dev/zero never reaches an end. The link has an ordinary .pdf name, so the check
    // must look at what the link leads to and not at the name.
    const fs::path linked = *dir_ / "zero.pdf";
    fs::create_symlink("/dev/zero", linked);

    const struct {
        fs::path file;
        std::string reason;
    } cases[] = {
        {note, "notPdf"},          {printed, "noRecord"},     {plain, "noRecord"},
        {locked, "encrypted"},     {malformed, "malformedRecord"}, {*dir_ / "absent.pdf", "missing"},
        {dir_->path(), "folder"},   {fifo, "notRegularFile"},  {"/dev/zero", "notRegularFile"},
        {linked, "notRegularFile"},
    };
    for (const auto& c : cases) {
        const Json result = verify(library(), c.file);
        EXPECT_EQ(result["case"], "notAnExport") << c.file;
        EXPECT_EQ(result["payload"]["reason"], c.reason) << c.file;
        EXPECT_EQ(result["title"], "Not a Quirewell export");
    }
    // The library argument is left out. Wrong usage exits with 2, which keeps it apart from the 1
    // given for a file that was examined and didn't match.
    EXPECT_EQ(test::runCommand(shellQuote(test::devTool().string()) + " verify " + shellQuote(pdf_.string()) +
                               " 2>/dev/null"),
              2);
}

TEST_F(VerifyExport, AnotherComputerComparesWordsAndPictures) {
    std::istringstream lines(run("conversations " + shellQuote(library().string())));
    for (std::string line; std::getline(lines, line);) {
        const std::string id = Json::parse(line)["id"];
        for (const std::string layout : {"record", "book"}) {
            const fs::path pdf = *dir_ / "elsewhere.pdf";
            exportPdf(library(), id, layout, pdf);
            // The export was made with the normal font and is verified with the wider one. The
            // pages can't be expected to look the same, so the verdict must rest on words and
            // pictures and say so.
            const Json result = verify(library(), pdf, otherComputer());
            ASSERT_EQ(result["case"], "matches") << id << " " << layout << " " << result.dump();
            EXPECT_FALSE(result["payload"]["lookCompared"]);
            EXPECT_NE(result["detail"].get<std::string>().find(
                          "The words and pictures were compared, not the look of the pages: this computer draws them "
                          "with other fonts or libraries."),
                      std::string::npos);
        }
    }

    // The same messages with one of them reworded, exported and given the original's record.
    const fs::path reworded = editedLibrary("reworded", R"SQL(
        UPDATE message SET text = 'Quite other words', attributedBody = NULL WHERE ROWID = (
            SELECT m.ROWID FROM message m JOIN chat_message_join j ON j.message_id = m.ROWID
            JOIN chat c ON c.ROWID = j.chat_id WHERE c.guid = 'iMessage;-;+14155550147'
            AND m.text IS NOT NULL AND m.associated_message_type = 0 ORDER BY m.ROWID DESC LIMIT 1);
    )SQL");
    const fs::path other = *dir_ / "reworded-export.pdf";
    exportPdf(reworded, "person:card:1", "record", other);
    std::string recordText;
    // Called for its side effect: the callback copies the baseline's Keywords out of the editable
    // text, and the PDF written back isn't used.
    editedPdf("original-record", [&](std::string& pdf) { recordText = keywordsIn(pdf); });
    const fs::path grafted = editedPdf(
        "grafted",
        [&](std::string& pdf) {
            const std::string keywords = keywordsIn(pdf);
            // The record now agrees with the store while the pages show other words. Comparing the
            // record with the messages finds nothing, so the change can be detected only from the
            // pages themselves.
            pdf.replace(pdf.find(keywords), keywords.size(), recordText);
        },
        other);

    const int pages = exported_["pages"];
    const struct {
        const char* what;
        fs::path file;
    } changes[] = {
        {"one message's words", grafted},
        {"a page removed", rearranged("removed", pdf_, "1,3-z")},
        {"two pages swapped", rearranged("swapped", pdf_, "1,3,2,4-z")},
    };
    for (const auto& c : changes)
        for (const std::string& computer : {otherComputer(), std::string()}) {
            const Json result = verify(library(), c.file, computer);
            ASSERT_EQ(result["case"], "pdfChanged") << c.what << " " << computer << " " << result.dump();
            // This has to stop the test when the list is empty, because back() in the next check
            // needs at least one element.
            ASSERT_FALSE(result["payload"]["pages"].empty()) << c.what;
            EXPECT_LE(result["payload"]["pages"].back().get<int>(), pages) << c.what;
        }
}

// Deflated zeros: a stream that inflates to a gigabyte from a few kilobytes.
std::string inflatingObject() {
    // The zeros are fed in as 1024 blocks of 1,048,576 bytes, 1,073,741,824 in all, so the
    // expanded data never exists in memory as a whole. The pipeline passes the deflated bytes on
    // to the string.
    std::string compressed;
    Pl_String sink("sink", nullptr, compressed);
    Pl_Flate deflate("deflate", &sink, Pl_Flate::a_deflate);
    const std::string zeros(size_t{1} << 20, '\0');
    for (int i = 0; i < 1024; ++i)
        deflate.write(reinterpret_cast<const unsigned char*>(zeros.data()), zeros.size());
    // Must come before the size is read: the compressor holds back data until it is finished, and
    // the Length entry would otherwise be too small.
    deflate.finish();
    return "\n999 0 obj\n<< /Length " + std::to_string(compressed.size()) + " /Filter /FlateDecode >>\nstream\n" +
           compressed + "\nendstream\nendobj\n";
}

TEST_F(VerifyExport, HostileFilesAndAStoreThatMovedOnAreToldApart) {
    // Picks a sent message that already has a read time later than its date, so the two cases that
    // alter date_read change something the export took into account.
    const std::string message =
        "(SELECT m.ROWID FROM message m JOIN chat_message_join j ON j.message_id = m.ROWID JOIN chat c ON c.ROWID = "
        "j.chat_id WHERE c.guid = 'iMessage;-;+14155550147' AND m.is_from_me = 1 AND m.date_read > m.date "
        "ORDER BY m.ROWID LIMIT 1)";
    const std::string group = "group:iMessage;+;chat5698597823";
    const fs::path ranged = *dir_ / "ranged.pdf";
    // The export ends at a given day. A case below adds a message dated after everything in the
    // store and expects the participants, not the messages, to be what changed.
    exportPdf(library(), group, "record", ranged, "--to 2026-10-20");
    // A contact named otherwise while the book was made, and the zone and own name it was drawn with.
    const fs::path renamed = editedLibrary("renamed", "");
    ASSERT_EQ(test::runCommand("sqlite3 " + shellQuote((renamed / "AddressBook" / "AddressBook-v22.abcddb").string()) +
                               " \"UPDATE ZABCDRECORD SET ZFIRSTNAME = 'Bram', ZLASTNAME = 'Calloway' WHERE Z_PK = 2\""),
              0);
    // Made from the copy with the altered contact but verified against the original library, so
    // the printed name and the current contact differ.
    const fs::path misnamed = *dir_ / "misnamed.pdf";
    exportPdf(renamed, "person:card:1", "book", misnamed);
    const fs::path zoned = *dir_ / "zoned.pdf";
    // The verify command is given neither the zone nor the name. A match therefore depends on the
    // file itself carrying both.
    exportPdf(library(), "person:card:1", "book", zoned, "--tz Pacific/Kiritimati --me 'Orla Venn'");

    std::string original = test::readFile(pdf_);
    const fs::path inflating = *dir_ / "inflating.pdf";
    // The object is appended after the end of the original file, where no cross-reference entry
    // points to it. The expected verdict is a match.
    test::writeFile(inflating, original + inflatingObject());
    const fs::path ownerOnly = *dir_ / "owner-only.pdf";
    ASSERT_LE(test::runCommand("qpdf --encrypt '' owner 256 -- " + shellQuote(pdf_.string()) + " " +
                               shellQuote(ownerOnly.string()) + " 2>/dev/null"),
              3);
    // Builds an edit for editedPdf that puts entries into the document catalog's dictionary, just
    // ahead of its type. The text is captured by value because the returned callback outlives the
    // parameter.
    auto insertInCatalog = [](const std::string& entries) {
        return [entries](std::string& pdf) {
            const size_t at = pdf.find("/Type /Catalog");
            ASSERT_NE(at, std::string::npos);
            pdf.insert(at, entries + "\n  ");
        };
    };
    auto onFirstPage = [](const std::string& entries) {
        return [entries](std::string& pdf) {
            // The line break in the search text keeps it from matching /Type /Pages, the node of
            // the page tree, which would otherwise be a possible hit.
            const size_t at = pdf.find("/Type /Page\n");
            ASSERT_NE(at, std::string::npos);
            pdf.insert(at, entries + "\n  ");
        };
    };

    // The edited stores and files are produced while this table is being filled, before the first
    // verification starts. The optional callback checks the details that belong to that outcome.
    const struct {
        const char* what;
        fs::path folder;
        fs::path file;
        std::string outcome;
        std::function<void(const Json&)> more;
    } cases[] = {
        {"read later", editedLibrary("read-later", "UPDATE message SET date_read = date_read + 3600000000000 WHERE ROWID = " + message),
         pdf_, "messagesDiffer", [](const Json& r) { EXPECT_EQ(r["payload"]["changed"], Json::array({"readTimes"})); }},
        {"marked unread", editedLibrary("unread", "UPDATE message SET date_read = 0, is_read = 0 WHERE ROWID = " + message),
         pdf_, "messagesDiffer", [](const Json& r) { EXPECT_EQ(r["payload"]["changed"], Json::array({"readTimes"})); }},
        {"a new address after the range",
         editedLibrary("later-address", R"SQL(
            INSERT INTO handle (id, service) VALUES ('+14155559999', 'iMessage');
            INSERT INTO message (guid, text, handle_id, service, date)
                SELECT 'late-1', 'Late words', ROWID, 'iMessage', (SELECT max(date) + 1 FROM message)
                FROM handle WHERE id = '+14155559999';
            INSERT INTO chat_message_join SELECT c.ROWID, m.ROWID, m.date FROM chat c, message m
                WHERE c.guid = 'iMessage;+;chat5698597823' AND m.guid = 'late-1';
            INSERT INTO chat_handle_join SELECT c.ROWID, h.ROWID FROM chat c, handle h
                WHERE c.guid = 'iMessage;+;chat5698597823' AND h.id = '+14155559999';
         )SQL"),
         ranged, "messagesDiffer",
         [](const Json& r) { EXPECT_EQ(r["payload"]["changed"], Json::array({"participants"})); }},
        {"names from another address book", library(), misnamed, "matches",
         [](const Json& r) {
             // A differing contact name is reported as a note next to a match and doesn't count as
             // a change to the file.
             EXPECT_EQ(r["payload"]["printed"]["names"],
                       Json::array({{{"address", "+14155550147"}, {"printed", "Bram Calloway"}, {"now", "Orla Venn"}}}));
             EXPECT_NE(r["detail"].get<std::string>().find(
                           "Printed names: +1 (415) 555-0147 as Bram Calloway; this computer's contacts say Orla Venn."),
                       std::string::npos);
         }},
        {"another zone and own name", library(), zoned, "matches",
         [](const Json& r) {
             const std::string detail = r["detail"];
             EXPECT_NE(detail.find("Times in Pacific/Kiritimati."), std::string::npos) << detail;
             EXPECT_NE(detail.find("Messages sent from this account are printed as from Orla Venn."), std::string::npos);
         }},
        {"an edited record fingerprint", library(),
         editedPdf("fingerprint",
                   [](std::string& pdf) {
                       const std::string keywords = keywordsIn(pdf);
                       // The record is decoded, altered and encoded again, so it is still well
                       // formed. The verdict must then be an edited record, not the malformed one
                       // tested earlier.
                       auto record = VerificationRecord::decode(keywords);
                       ASSERT_TRUE(record);
                       record->fingerprint = std::string(64, '0');
                       pdf.replace(pdf.find(keywords), keywords.size(), *record->encoded());
                   }),
         "pdfChanged", [](const Json& r) { EXPECT_TRUE(r["payload"]["recordEdited"]); }},
        {"JavaScript", library(), editedPdf("script", insertInCatalog("/OpenAction << /S /JavaScript /JS (app.alert\\(1\\)) >>")),
         "pdfChanged", [](const Json& r) { EXPECT_EQ(r["payload"]["additions"], Json::array({"actions"})); }},
        {"an attachment", library(),
         editedPdf("attached",
                   insertInCatalog("/Names << /EmbeddedFiles << /Names [ (a.txt) << /Type /Filespec /F (a.txt) >> ] >> >>")),
         "pdfChanged", [](const Json& r) { EXPECT_EQ(r["payload"]["additions"], Json::array({"embeddedFiles"})); }},
        {"UserUnit", library(), editedPdf("unit", onFirstPage("/UserUnit 2")), "pdfChanged",
         [](const Json& r) { EXPECT_EQ(r["payload"]["additions"], Json::array({"userUnit"})); }},
        {"a crop box", library(), editedPdf("cropped", onFirstPage("/CropBox [ 0 0 100 100 ]")), "pdfChanged",
         [](const Json& r) { EXPECT_EQ(r["payload"]["additions"], Json::array({"pageBoxes"})); }},
        {"a 200,000-path page", library(),
         editedPdf("paths",
                   [](std::string& pdf) {
                       const size_t page = pdf.find("%% Contents for page 2");
                       ASSERT_NE(page, std::string::npos);
                       const size_t data = pdf.find("stream\n", page) + 7;
                       const size_t end = pdf.find("endstream", data);
                       std::string paths;
                       // Each line is a stroked path of its own, 14 bytes long, so the page grows
                       // to 2,800,000 bytes. The verdict names page 2 as too complex and still
                       // counts the file as changed.
                       for (int i = 0; i < 200000; ++i) paths += "0 0 m 1 1 l S\n";
                       pdf.replace(data, end - data, paths);
                   }),
         "pdfChanged", [](const Json& r) { EXPECT_EQ(r["payload"]["tooComplex"], Json::array({2})); }},
        {"an inflating object", library(), inflating, "matches", nullptr},
        {"a new outline", library(),
         editedPdf("outlined", insertInCatalog("/Outlines << /Type /Outlines /Count 1 /First << /Title (Start) "
                                               "/Dest (start) >> >>")),
         "matches", nullptr},
        {"owner-password-only encryption", library(), ownerOnly, "matches", nullptr},
        {"a new title", library(),
         editedPdf("retitled",
                   [](std::string& pdf) {
                       const size_t at = pdf.find("/Title (");
                       ASSERT_NE(at, std::string::npos);
                       // The 8 characters replaced include the opening parenthesis, and the new
                       // text ends without a closing one. The old title follows directly, and its
                       // own parenthesis closes the string.
                       pdf.replace(at, 8, "/Title (Another title, ");
                   }),
         "matches", nullptr},
    };
    for (const auto& c : cases) {
        const Json result = verify(c.folder, c.file);
        EXPECT_EQ(result["case"], c.outcome) << c.what << " " << result.dump();
        // The callback runs only if the outcome is the expected one, because the fields it reads
        // belong to that outcome's payload. After a wrong outcome, the failure above already shows
        // the whole result.
        if (c.more && result["case"] == c.outcome) c.more(result);
    }
}

}  // namespace
}  // namespace quirewell
