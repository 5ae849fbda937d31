// Verifying exports of the sample library through the developer tool, against
// edited copies of its store and edited copies of the files.

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "core/platform/Pictures.h"
#include "core/tests/support/TestSupport.h"

namespace quirewell {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using test::shellQuote;

class VerifyExport : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = std::make_unique<test::TempDir>("quirewell-verify");
        run("sample library --small --out " + shellQuote(library().string()));
        pdf_ = *dir_ / "orla.pdf";
        exported_ = exportPdf(library(), "person:card:1", "record", pdf_);
    }
    static void TearDownTestSuite() { dir_.reset(); }

    static fs::path library() { return *dir_ / "library"; }

    // The tool's output; a failed command fails the test with its messages.
    static std::string run(const std::string& arguments) {
        std::string out;
        const fs::path errors = *dir_ / "stderr.txt";
        const int status = test::runCommand(
            shellQuote(test::devTool().string()) + " " + arguments + " 2>" + shellQuote(errors.string()), &out);
        EXPECT_EQ(status, 0) << test::readFile(errors);
        return out;
    }
    static Json exportPdf(const fs::path& folder, const std::string& id, const std::string& layout,
                          const fs::path& out) {
        return Json::parse(run("export " + shellQuote(folder.string()) + " " + shellQuote(id) +
                               " --format pdf --layout " + layout + " --out " + shellQuote(out.string())));
    }
    static Json verify(const fs::path& folder, const fs::path& pdf) {
        return Json::parse(run("verify " + shellQuote(folder.string()) + " " + shellQuote(pdf.string())));
    }

    // A copy of the sample library whose store was changed by the SQL.
    static fs::path editedLibrary(const std::string& name, const std::string& sql) {
        const fs::path copy = *dir_ / name;
        fs::copy(library(), copy, fs::copy_options::recursive);
        EXPECT_EQ(test::runCommand("sqlite3 " + shellQuote((copy / "Messages" / "chat.db").string()) + " " +
                                   shellQuote(sql)),
                  0);
        return copy;
    }

    // The export opened by qpdf in its editable form, changed, and written back.
    static fs::path editedPdf(const std::string& name, const std::function<void(std::string&)>& edit) {
        const fs::path qdf = *dir_ / (name + ".qdf");
        const fs::path out = *dir_ / (name + ".pdf");
        EXPECT_EQ(test::runCommand("qpdf --qdf --object-streams=disable " + shellQuote(pdf_.string()) + " " +
                                   shellQuote(qdf.string())),
                  0);
        std::string text = test::readFile(qdf);
        edit(text);
        test::writeFile(qdf, text);
        EXPECT_EQ(test::runCommand("fix-qdf " + shellQuote(qdf.string()) + " > " + shellQuote(out.string())), 0);
        return out;
    }

    static inline std::unique_ptr<test::TempDir> dir_;
    static inline fs::path pdf_;
    static inline Json exported_;
};

TEST_F(VerifyExport, EveryConversationMatchesInBothLayouts) {
    std::istringstream lines(run("conversations " + shellQuote(library().string())));
    int checked = 0;
    for (std::string line; std::getline(lines, line);) {
        const std::string id = Json::parse(line)["id"];
        for (const std::string layout : {"record", "book"}) {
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
            EXPECT_EQ(detail.rfind(opening, 0), 0u) << detail;
            ++checked;
        }
    }
    EXPECT_EQ(checked, 16);
}

TEST_F(VerifyExport, EditedStoresNoLongerMatch) {
    // One text message of the exported chat, and the chat itself.
    const std::string message =
        "(SELECT m.ROWID FROM message m JOIN chat_message_join j ON j.message_id = m.ROWID JOIN chat c ON c.ROWID = "
        "j.chat_id WHERE c.guid = 'iMessage;-;+14155550147' AND m.text IS NOT NULL AND m.associated_message_type = 0 "
        "ORDER BY m.ROWID LIMIT 1)";
    const int64_t exported = exported_["messages"];

    const Json deleted = verify(editedLibrary("deleted", "DELETE FROM message WHERE ROWID = " + message), pdf_);
    EXPECT_EQ(deleted["case"], "messagesDiffer");
    EXPECT_EQ(deleted["payload"]["exported"], exported);
    EXPECT_EQ(deleted["payload"]["now"], exported - 1);

    const Json edited = verify(
        editedLibrary("edited", "UPDATE message SET text = 'Other words', attributedBody = NULL WHERE ROWID = " + message),
        pdf_);
    EXPECT_EQ(edited["case"], "messagesDiffer");
    EXPECT_EQ(edited["payload"]["now"], exported);
    EXPECT_NE(edited["detail"].get<std::string>().find("(a message or an attachment is different)."), std::string::npos);

    EXPECT_EQ(verify(editedLibrary("missing", "DELETE FROM chat WHERE guid = 'iMessage;-;+14155550147'"), pdf_)["case"],
              "conversationMissing");

    // The store opens and lists its conversations, but a thread's attachments cannot be read.
    EXPECT_EQ(verify(editedLibrary("unreadable",
                                   "ALTER TABLE message_attachment_join RENAME COLUMN attachment_id TO other"),
                     pdf_)["case"],
              "messagesUnreadable");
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
    ASSERT_NE(conversations.find("\"services\":[\"SMS\",\"iMessage\"]"), std::string::npos);
    EXPECT_EQ(verify(gained, pdf_)["case"], "matches");
}

TEST_F(VerifyExport, EditedFilesAreChanged) {
    // Two different letters of the first text on page 3 change places.
    const fs::path text = editedPdf("text", [](std::string& pdf) {
        size_t at = pdf.find("%% Contents for page 3");
        ASSERT_NE(at, std::string::npos);
        const size_t end = pdf.find("endstream", at);
        for (at = pdf.find('(', at); at < end; at = pdf.find('(', at + 1)) {
            const size_t close = pdf.find(')', at);
            const std::string piece = pdf.substr(at + 1, close - at - 1);
            const size_t other = piece.find_first_not_of(piece[0]);
            if (piece.find('\\') != std::string::npos || other == std::string::npos) continue;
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
    ASSERT_EQ(test::runCommand("pdfimages -list " + shellQuote(pdf_.string()), &images), 0);
    std::istringstream rows(images);
    std::string row;
    std::getline(rows, row), std::getline(rows, row);  // the header
    int object = 0, width = 0, height = 0;
    std::set<int> pages;
    while (std::getline(rows, row)) {
        // page num type width height color comp bpc enc interp object ...
        std::istringstream fields(row);
        std::string column[11];
        for (std::string& value : column) fields >> value;
        if (column[8] != "jpeg") continue;
        if (!object) object = std::stoi(column[10]), width = std::stoi(column[3]), height = std::stoi(column[4]);
        if (std::stoi(column[10]) == object) pages.insert(std::stoi(column[0]));
    }
    ASSERT_NE(object, 0) << images;
    const auto grey = Pictures::encodeJpeg(Bitmap::fromRgb(width, height, std::vector<uint8_t>(size_t(width) * size_t(height) * 3, 90)), 0.8);
    ASSERT_TRUE(grey);
    const fs::path picture = editedPdf("picture", [&](std::string& pdf) {
        const size_t at = pdf.find("%% Original object ID: " + std::to_string(object) + " 0\n");
        ASSERT_NE(at, std::string::npos);
        const size_t data = pdf.find("stream\n", at) + 7;
        const size_t end = pdf.find("\nendstream", data);
        pdf.replace(data, end - data, *grey);
    });
    const Json replaced = verify(library(), picture);
    EXPECT_EQ(replaced["case"], "pdfChanged");
    EXPECT_EQ(replaced["payload"]["pages"], Json(std::vector<int>(pages.begin(), pages.end())));
    EXPECT_TRUE(replaced["payload"]["picturesOnly"]);
    EXPECT_NE(replaced["detail"].get<std::string>().find("but the pictures on page"), std::string::npos);

    // Rewritten by qpdf: other bytes, the same pages, each compared as a picture.
    const Json rewritten = verify(library(), editedPdf("rewritten", [](std::string&) {}));
    EXPECT_EQ(rewritten["case"], "matches");
    EXPECT_FALSE(rewritten["sameBytes"]);
    EXPECT_EQ(rewritten["picturesDrawn"], 2 * exported_["pages"].get<int>());
}

TEST_F(VerifyExport, OtherFilesAreNotExports) {
    const fs::path note = *dir_ / "note.txt";
    test::writeFile(note, "Just some words.\n");
    const fs::path printed = *dir_ / "printed.pdf";
    ASSERT_EQ(test::runCommand("pdftocairo -pdf " + shellQuote(pdf_.string()) + " " + shellQuote(printed.string())), 0);
    fs::path plain;
    for (const auto& entry : fs::recursive_directory_iterator(library()))
        if (entry.path().extension() == ".pdf") plain = entry.path();
    ASSERT_FALSE(plain.empty());
    for (const fs::path& file : {note, printed, plain, *dir_ / "absent.pdf"}) {
        const Json result = verify(library(), file);
        EXPECT_EQ(result["case"], "notAnExport") << file;
        EXPECT_EQ(result["title"], "Not a Quirewell export");
    }
}

}  // namespace
}  // namespace quirewell
