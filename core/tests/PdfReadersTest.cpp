// Every PDF export as readers nobody here wrote take it: qpdf and mutool find
// nothing to repair, and pdftotext gives back the text of every message and
// reaction, emoji included.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "core/tests/support/StrictReaders.h"
#include "core/tests/support/TestSupport.h"
#include "fixtures/SampleFolder.h"
#include "fixtures/Script.h"
#include "fixtures/Writer.h"

namespace quirewell {
namespace {

namespace fs = std::filesystem;
using test::shellQuote;
using Json = nlohmann::json;

// Emoji where the sample library has none: at the start, in the middle and at
// the end of a message, alone, as flags, with skin tones, joined sequences and
// keycaps, next to words in other scripts.
const std::vector<std::string> otherTexts = {
    "👍 north gate it is",
    "Sleep well ❤️",
    "the 🐕 ate my notes, sorry",
    "🎉🎉🎉",
    "🇵🇹 vs 🇪🇸 tonight? 🇧🇷 next week",
    "👋🏽 hi from the 👩🏾‍💻 desk",
    "👨‍👩‍👧‍👦",
    "🏳️‍🌈 parade on the 2️⃣8️⃣th",
    "ok👌no spaces😅at all",
    "Ça va? 😊 Ótimo, ¿y tú? 🙂",
    "長い一日でした 😴",
    "🫶🏻🫶🏿",
};

fs::path otherTextsStore(const fs::path& root) {
    SampleFolder::prepare(root);
    Writer writer(root / "Messages", "America/New_York");
    writer.db().execute("BEGIN");
    const int64_t them = writer.handle("+15555550142", "iMessage");
    const int64_t chat = writer.chat("+15555550142", "iMessage", false, std::nullopt, {them});
    const Date first = writer.calendar().date({2026, 1, 5}, 9, 30, 0);
    for (size_t i = 0; i < otherTexts.size(); ++i) {
        Writer::NewMessage message;
        message.chat = chat;
        message.fromMe = i % 2 == 1;
        message.handle = them;
        // Three weeks apart: the record and the book have several months.
        message.date = first.adding(21.0 * 86400 * static_cast<double>(i));
        message.text = otherTexts[i];
        message.service = i % 3 == 0 ? "SMS" : "iMessage";
        const std::string guid = writer.message(message);
        if (i % 4 == 0) {
            Writer::NewMessage reaction = message;
            reaction.fromMe = !message.fromMe;
            reaction.date = message.date.adding(60);
            reaction.text = Script::reactionText(2006);
            reaction.associated = Writer::Associated{guid, 2006, i == 0 ? "🫡" : "👩🏽‍🚀"};
            writer.message(reaction);
        }
    }
    writer.db().execute("COMMIT");
    writer.finish();
    return root;
}

// Text as a reader's extraction compares it: without white space (lines wrap),
// variation selectors, joiners and attachment marks.
std::string squeezed(const std::string& text) {
    static const std::vector<std::string> ignored = {"\uFE0E", "\uFE0F", "\u200D", "\uFFFC", "\u00A0", "\u202F"};
    std::string out;
    for (size_t i = 0; i < text.size();) {
        if (std::isspace(static_cast<unsigned char>(text[i]))) {
            ++i;
            continue;
        }
        bool skipped = false;
        for (const std::string& mark : ignored)
            if (text.compare(i, mark.size(), mark) == 0) {
                i += mark.size();
                skipped = true;
                break;
            }
        if (!skipped) out += text[i++];
    }
    return out;
}

std::string run(const std::string& arguments) {
    std::string out;
    EXPECT_EQ(test::runCommand(shellQuote(test::devTool().string()) + " " + arguments, &out), 0) << arguments;
    return out;
}

// The texts of a conversation's messages and reactions as the store holds them.
std::vector<std::string> storedTexts(const fs::path& data, const std::string& id) {
    std::vector<std::string> texts;
    std::istringstream lines(run("thread " + shellQuote(data.string()) + " " + shellQuote(id)));
    for (std::string line; std::getline(lines, line);) {
        const Json message = Json::parse(line);
        if (message.contains("text")) texts.push_back(message["text"]);
        if (message.contains("reactions"))
            for (const Json& reaction : message["reactions"])
                if (reaction.contains("emoji")) texts.push_back(reaction["emoji"]);
    }
    return texts;
}

// Every conversation of the folder in both layouts and the three languages.
void expectEveryExportReadable(const fs::path& data, const fs::path& scratch) {
    std::istringstream conversations(run("conversations " + shellQuote(data.string())));
    for (std::string line; std::getline(conversations, line);) {
        const std::string id = Json::parse(line)["id"];
        const std::vector<std::string> texts = storedTexts(data, id);
        for (const std::string layout : {"record", "book"})
            for (const std::string language : {"en", "es", "pt"}) {
                const fs::path pdf = scratch / "export.pdf";
                run("export " + shellQuote(data.string()) + " " + shellQuote(id) + " --format pdf --layout " + layout +
                    " --lang " + language + " --out " + shellQuote(pdf.string()));
                const std::string context = id + " " + layout + " " + language;
                EXPECT_EQ(test::strictReaderComplaints(pdf), "") << context;
                const std::string pageText = squeezed(test::pdfText(pdf));
                for (const std::string& text : texts)
                    EXPECT_NE(pageText.find(squeezed(text)), std::string::npos) << context << ": " << text;
                std::string lang;
                test::runCommand("mutool show " + shellQuote(pdf.string()) + " trailer/Root/Lang", &lang);
                EXPECT_NE(lang.find("(" + language), std::string::npos) << context << ": " << lang;
            }
    }
}

TEST(PdfReaders, SampleLibraryExports) {
    test::TempDir dir;
    const fs::path library = dir / "library";
    run("sample library --small --out " + shellQuote(library.string()));
    expectEveryExportReadable(library, dir.path());
}

TEST(PdfReaders, EmojiOfEveryKindStayInTheText) {
    test::TempDir dir;
    const fs::path store = otherTextsStore(dir / "store");
    expectEveryExportReadable(store, dir.path());

    // The outline names the months, in the export's language.
    const std::string id = Json::parse(run("conversations " + shellQuote(store.string())))["id"];
    for (const std::string layout : {"record", "book"}) {
        const fs::path pdf = dir / (layout + ".pdf");
        const std::string command = "export " + shellQuote(store.string()) + " " + shellQuote(id) +
                                    " --format pdf --lang es --locale es_ES --layout " + layout +
                                    " --exported-at 2026-12-01T10:00:00Z --out " + shellQuote(pdf.string());
        run(command);
        const std::string first = test::readFile(pdf);
        run(command);
        EXPECT_EQ(test::readFile(pdf), first) << layout;
        std::string outline;
        ASSERT_EQ(test::runCommand("mutool show " + shellQuote(pdf.string()) + " outline", &outline), 0);
        EXPECT_NE(outline.find("\"Enero de 2026\""), std::string::npos) << layout << "\n" << outline;
        EXPECT_NE(outline.find("\"Agosto de 2026\""), std::string::npos) << layout << "\n" << outline;
        EXPECT_EQ(std::count(outline.begin(), outline.end(), '\n'), 8) << layout << "\n" << outline;
    }
}

}  // namespace
}  // namespace quirewell
