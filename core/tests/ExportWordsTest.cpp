// The words a reader meets in every export of the sample library, and in the
// interface catalogs: none of the wordings a native speaker would not write
// ("1 messages", "por Tú", "this Mac" for the computer Quirewell runs on,
// commands of another system), and the HTML names its fingerprint as such.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "core/export/AttachmentMedia.h"
#include "core/export/ExportOptions.h"
#include "core/library/Library.h"
#include "core/pdf/ExportJob.h"
#include "core/pdffile/PdfPages.h"
#include "core/store/ContactsBook.h"
#include "core/store/MessagesDatabase.h"
#include "core/tests/support/TestSupport.h"
#include "core/text/ExportText.h"
#include "fixtures/Fixture.h"

namespace quirewell {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

struct Wording {
    const char* what;
    std::regex pattern;
};

// The patterns work on UTF-8 bytes. The two bytes of ú or ê are not word characters in the classic
// locale, so a \b after "Tú" would fail before a space; the lookahead for a letter takes its
// place.
const std::vector<Wording>& faults() {
    // Built once, on the first call, since compiling a regex is slow and every text goes through
    // all of them. The class before the 1 spares longer numbers and placeholders: "11 messages",
    // "2,1 fotos" and "%1 messages" have a digit, a comma or a percent sign there.
    static const std::vector<Wording> list{
        {"a count of 1 with a plural noun",
         std::regex("(^|[^0-9.,%])1 (messages|photos|videos|attachments|files|pages|conversations|mensajes|fotos|"
                    "archivos|páginas|conversaciones|mensagens|vídeos|anexos|arquivos|conversas)\\b")},
        {"the Spanish subject after a preposition", std::regex("\\b(a|de|por|para) Tú(?![A-Za-z])")},
        {"the Portuguese subject after a preposition", std::regex("\\b(a|de|por|para|com|em) Você(?![A-Za-z])")},
        {"the English subject after a preposition", std::regex("Reply to You|by You\\b")},
        {"a Mac for this computer",
         std::regex("this Mac|esta Mac|este Mac|deste Mac|neste Mac|seu Mac|tu Mac|your Mac")},
        {"a command of another system", std::regex("shasum")},
    };
    return list;
}

// Each fault found in the text, with a little of what surrounds it.
std::vector<std::string> faultsIn(const std::string& text) {
    std::vector<std::string> found;
    for (const Wording& wording : faults()) {
        std::smatch match;
        // The search stops at the first match, so a text with the same fault five times gets one
        // entry for it; a second appears once the first is mended.
        if (std::regex_search(text, match, wording.pattern)) {
            const size_t at = static_cast<size_t>(match.position(0));
            // The excerpt is 80 bytes starting 30 before the match. A match at 12 would give a
            // negative start, which wraps round in size_t, so it begins at 0 instead.
            found.push_back(std::string(wording.what) + ": …" + text.substr(at < 30 ? 0 : at - 30, 80) + "…");
        }
    }
    return found;
}

// The samples that must pass matter as much as the faulty ones: each comes close to a pattern,
// such as "1 message" in the singular or "sha256sum" beside "shasum". The check is whether
// anything was found, not which pattern found it.
TEST(ExportWords, FaultsAreFoundWhereTheyStand) {
    const struct {
        const char* text;
        bool faulty;
    } cases[] = {
        {"1 messages · times in GMT", true},
        {"Done — all 1 mensajes", true},
        {"%1 messages", false},
        {"11 messages, 2,1 fotos and 1 message", false},
        {"En respuesta a Tú, ayer", true},
        {"Envio cancelado por Você", true},
        {"Você adicionou Ana", false},
        {"not on this Mac", true},
        {"copiada de una Mac", false},
        {"shasum -a 256", true},
        {"sha256sum FILE", false},
    };
    for (const auto& c : cases) EXPECT_EQ(!faultsIn(c.text).empty(), c.faulty) << c.text;
}

std::string pdfText(const fs::path& path) {
    const auto document = PdfPages::Document::open(path.string());
    if (!document) return "(unreadable PDF)";
    std::string text;
    // The newline keeps pages apart: with a page ending in "3" and the next starting with "1
    // messages", joining them directly would give "31 messages", which the count pattern passes
    // over.
    for (int i = 0; i < document->pageCount(); ++i) text += document->pageText(i) + "\n";
    return text;
}

ExportOptions optionsFor(ExportLayout layout, const char* locale) {
    // The date is a constant, 2026-11-30 00:53:20 UTC, so it does not vary with the day the test
    // runs. In São Paulo, three hours behind, it is still 29 November.
    return ExportOptions(layout, Paper::a4, *TimeZone::named("America/Sao_Paulo"), Locale(locale), std::nullopt, "",
                         true, std::nullopt, Date::fromUnixSeconds(1'796'000'000), "1.0",
                         ExportOptions::currentEdition, std::nullopt, std::nullopt);
}

// Every conversation of the sample library, and one message alone, in every
// format and language with a matching locale.
TEST(ExportWords, EveryExportOfTheSampleLibraryReadsRight) {
    TempDir dir;
    Fixture::Options sample;
    sample.end = Fixture::defaultEnd();
    sample.timeZone = "America/Los_Angeles";
    sample.small = true;
    const Fixture::Result made = Fixture::make(dir / "lib", sample);
    Library library(std::make_shared<MessagesDatabase>(made.messagesURL), std::make_shared<ContactsBook>());
    library.contacts().load({made.contactsURL});
    library.reload();

    std::vector<MessageThread> threads;
    for (const Conversation& conversation : *library.conversations())
        threads.push_back(library.thread(conversation, DateRange::all()));
    ASSERT_FALSE(threads.empty());
    // A copy, not a reference: the push_back below may move the vector's elements. A range from
    // this date to itself keeps the messages of that one instant, and the assertion makes sure
    // there is exactly one. That thread is what brings a count of 1 into the exports.
    const Date first = threads.front().messages.front().date;
    threads.push_back(library.thread(library.conversations()->front(), DateRange{first, first}));
    ASSERT_EQ(threads.back().messages.size(), 1u);

    // Numbers the outputs so that no two share a path. The first thread gives export-0.pdf,
    // export-1.pdf, the folder export-2 and export-3.csv; HTML gets no extension because its
    // destination is a folder.
    int exports = 0;
    for (const char* locale : {"en_US", "es_MX", "pt_BR"}) {
        for (const MessageThread& thread : threads) {
            const struct {
                ExportFormat format;
                ExportLayout layout;
            } kinds[] = {{ExportFormat::pdf, ExportLayout::record},
                         {ExportFormat::pdf, ExportLayout::book},
                         {ExportFormat::html, ExportLayout::record},
                         {ExportFormat::csv, ExportLayout::record}};
            for (const auto& kind : kinds) {
                const fs::path out = dir / ("export-" + std::to_string(exports++));
                const auto written = ExportJob::write(thread, kind.format, optionsFor(kind.layout, locale),
                                                      kind.format == ExportFormat::html
                                                          ? out
                                                          : fs::path(out.string() + "." +
                                                                     std::string(kind.format.fileExtension())),
                                                      AttachmentMedia::shared());
                // Read from the URL the job returns, not from the path handed to it. A PDF has to
                // go through text extraction first, as its raw bytes do not hold the words in
                // readable form.
                const std::string text = kind.format == ExportFormat::pdf ? pdfText(written.url)
                                                                          : test::readFile(written.url);
                for (const std::string& fault : faultsIn(text))
                    ADD_FAILURE() << locale << " " << kind.format.raw() << " " << kind.layout.raw() << " of "
                                  << thread.conversation.id << ": " << fault;
                if (kind.format == ExportFormat::html) {
                    EXPECT_EQ(text.find("<p class=\"fp\">SHA-256"), std::string::npos) << locale;
                }
            }
        }
    }
}

// Without --locale the developer tool's dates speak the words' language.
TEST(ExportWords, TheToolsSpanishExportHasSpanishDatesWithoutALocale) {
    // Every path and the conversation's id are quoted because the commands go through a shell. The
    // steps depend on one another, so each exit code is asserted and the first failure ends the
    // test.
    TempDir dir;
    const std::string tool = test::shellQuote(test::devTool().string());
    const std::string lib = test::shellQuote((dir / "lib").string());
    ASSERT_EQ(test::runCommand(tool + " sample library --out " + lib + " --small"), 0);
    std::string listing;
    ASSERT_EQ(test::runCommand(tool + " conversations " + lib, &listing), 0);
    // The listing has one JSON object per line, and the first is enough. Parsing the whole listing
    // would fail on the second object.
    const std::string id = nlohmann::json::parse(listing.substr(0, listing.find('\n')))["id"];
    const std::string pdf = test::shellQuote((dir / "es.pdf").string());
    // The C locale in the environment makes sure Spanish dates can come only from --lang es, not
    // from the machine's own settings.
    ASSERT_EQ(test::runCommand("LC_ALL=C LANG=C " + tool + " export " + lib + " " + test::shellQuote(id) +
                               " --format pdf --lang es --tz Europe/Madrid --out " + pdf + " > /dev/null"),
              0);
    std::string firstPage;
    ASSERT_EQ(test::runCommand("pdftotext -f 1 -l 1 " + pdf + " -", &firstPage), 0);
    // The text begins after the day number, so any day of October 2026 will do, but the month must
    // be in Spanish.
    EXPECT_NE(firstPage.find(" de octubre de 2026"), std::string::npos) << firstPage;
}

// The interface catalogs and the words the core prints for the interface.
TEST(ExportWords, TheCatalogsAndTheLatestWordsReadRight) {
    const fs::path source = QUIREWELL_SOURCE_DIR;
    // The files are read whole, so the English source strings in the .ts files and the comments in
    // the .cpp file are searched as well as the translations.
    for (const char* file : {"Quirewell/translations/quirewell_es.ts", "Quirewell/translations/quirewell_pt_BR.ts",
                             "core/text/InterfaceStrings.cpp"})
        for (const std::string& fault : faultsIn(test::readFile(source / file))) ADD_FAILURE() << file << ": " << fault;
    for (ExportLanguage language : ExportLanguage::allCases) {
        const ExportText words(language, Locale(language.htmlCode()));
        for (ExportText::Key key : ExportText::allKeys())
            for (const std::string& fault : faultsIn(std::string(words.text(key))))
                ADD_FAILURE() << language.raw() << " " << ExportText::rawName(key) << ": " << fault;
    }
}

}  // namespace
}  // namespace quirewell
