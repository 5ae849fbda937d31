/*
 * These tests follow a verification from finding the record in a PDF's keywords, through comparing
 * the file with a fresh render of the messages, to the words shown for the outcome. Small PDFs
 * made by test::smallPdf stand for both the file and the render. Pair::compared prepares the two
 * sides and calls compare with sampleRecord as the file's record, so a test sets the case by the
 * pages, the current fingerprint, the message count and the renderer flag. The summary tests start
 * from finished outcomes and need no PDF.
 */
#include <gtest/gtest.h>

#include "core/pdf/Verifier.h"

#include "core/base/Sha256.h"
#include "core/pdf/VerifierSummary.h"
#include "core/tests/support/SmallPdf.h"
#include "core/tests/support/TestSupport.h"

namespace quirewell {
namespace {

using namespace Verifier;
using test::SmallPage;

TEST(Verifier, NormalFormCollapsesOnlyWhiteSpace) {
    // Each run of white space becomes one plain space, whichever kinds it mixes, and none is left
    // at the ends. Case, punctuation and accents stay, because a change in them is a change of the
    // text.
    const struct {
        std::string text;
        std::string expected;
    } cases[] = {
        {"", ""},
        {" \t\n\r ", ""},
        {"  one\n\ntwo  ", "one two"},
        {"one\u00A0two\u2003three\u3000four\u2028five\u2029six\u0085seven", "one two three four five six seven"},
        {"Case, Punctuation!", "Case, Punctuation!"},
        {"a\u200Bb", "a\u200Bb"},           // a zero-width space is not white space
        {"a \u0301b", "a b"},               // a mark on a space belongs to the space
        {"a\n\u0301b", "a \u0301b"},        // but never to a line break
        {"\u0600 x", "\u0600 x"},           // a prepended mark takes the space into its character
        {"caf\u00E9  \u65E5\u672C", "caf\u00E9 \u65E5\u672C"},
    };
    for (const auto& c : cases) EXPECT_EQ(normalizedForTests(c.text), c.expected) << c.text;
}

// The comparison tests rest on these numbers: three messages and a fingerprint of 64 times 'a'.
// Passing compared another fingerprint therefore means that the messages now differ from those
// recorded.
VerificationRecord sampleRecord() {
    VerificationRecord record;
    record.chats = {"iMessage;-;+15555550123"};
    record.fingerprint = std::string(64, 'a');
    record.messages = 3;
    record.pages = 3;
    return record;
}

TEST(Verifier, FindsTheRecordInKeywordLists) {
    const VerificationRecord record = sampleRecord();
    const std::string encoded = record.encoded().value();
    // The cut falls well inside the Base64 data. The first piece keeps the prefix but holds
    // incomplete JSON, and the second has no prefix, so neither decodes alone.
    const size_t half = encoded.size() / 2 + 3;
    const struct {
        std::vector<std::string> keywords;
        bool found;
    } cases[] = {
        {{encoded}, true},
        {{"messages", encoded}, true},
        {{encoded.substr(0, half), encoded.substr(half)}, true},  // only the joined pieces decode
        {{"messages", "export"}, false},
        {{}, false},
    };
    for (const auto& c : cases) {
        const auto found = recordInKeywords(c.keywords);
        EXPECT_EQ(found.has_value(), c.found);
        if (found) {
            EXPECT_EQ(*found, record);
        }
    }
    // Keywords are split at commas and trimmed. An empty one between two commas is kept, yet an
    // empty text gives an empty list and not a list with one empty keyword.
    EXPECT_EQ(keywordList(" a ,b,, " + encoded), (std::vector<std::string>{"a", "b", "", encoded}));
    EXPECT_TRUE(keywordList("").empty());

    // The second argument of smallPdf sets the PDF's keywords, so this goes the whole way from the
    // bytes of a document to its record, with another keyword in front.
    const auto document = PdfPages::Document::fromBytes(test::smallPdf({{"x", std::nullopt}}, "Messages, " + encoded));
    ASSERT_TRUE(document);
    EXPECT_EQ(Verifier::record(*document), record);
    test::TempDir dir;
    test::writeFile(dir / "plain.pdf", test::smallPdf({{"x", std::nullopt}}));
    // A PDF without a record and a path without a file both give an empty result, with no
    // exception.
    EXPECT_FALSE(Verifier::record(dir / "plain.pdf"));
    EXPECT_FALSE(Verifier::record(dir / "absent.pdf"));
}

// The file and the render as they reach the last steps of a verification.
struct Pair {
    std::string fileBytes;
    std::string renderBytes;
    bool sameRenderer = true;

    // The fingerprint and the count describe the messages as they are now; the default of 3 equals
    // the count in sampleRecord. Both byte strings must be complete PDFs that parse.
    Check compared(const std::string& fingerprint, int64_t now = 3, const Control& control = {}) const {
        // Each PDF is opened twice, once for its pages and once for its object structure. The
        // shared pointer lets both readers use the same bytes without a copy for each.
        const auto fileBytesShared = std::make_shared<const std::string>(fileBytes);
        const auto renderBytesShared = std::make_shared<const std::string>(renderBytes);
        const auto file = PdfPages::Document::fromBytes(fileBytesShared);
        const auto render = PdfPages::Document::fromBytes(renderBytesShared);
        const auto fileStructure = PdfStructure::File::fromBytes(fileBytesShared);
        const auto renderStructure = PdfStructure::File::fromBytes(renderBytesShared);
        EXPECT_TRUE(file && render && fileStructure && renderStructure);
        const auto fileDrawings = drawings(*fileStructure);
        const auto renderDrawings = drawings(*renderStructure);
        const std::string fileSha = Sha256::hex(fileBytes), renderSha = Sha256::hex(renderBytes);
        // The last argument is the line that is drawn only at page breaks; when the renderers
        // differ, "continued" is passed over in the comparison of words. The 300 by 400 rectangle
        // is in the same units as the page sizes below.
        const Render against{Side{*render, *renderStructure, renderDrawings, renderSha}, fingerprint, now,
                             sameRenderer, Rect{0, 0, 300, 400}, "continued"};
        // The record is always the sample one and isn't read from the file's keywords, which is
        // why the PDFs here can carry other keywords.
        return compare(sampleRecord(), Side{*file, *fileStructure, fileDrawings, fileSha}, against, control);
    }
};

// picturesOnly is true when the text of all pages agrees and only their look differs. The page
// counts are set apart from the list, since a missing page can't be named as a page of the file.
PdfChanged changed(std::vector<int64_t> pages, bool picturesOnly, int64_t filePages = 3, int64_t exportPages = 3) {
    PdfChanged outcome{std::move(pages), sampleRecord().fingerprint, picturesOnly};
    outcome.filePages = filePages;
    outcome.exportPages = exportPages;
    return outcome;
}

TEST(Verifier, ComparesPagesByTextThenByPicture) {
    // The number is the grey of a picture on the page, and std::nullopt means that the page has
    // none.
    const std::vector<SmallPage> exported{{"Page one", 100}, {"Page two", std::nullopt}, {"Page three", 50}};
    const std::string render = test::smallPdf(exported, "render");
    const std::string fingerprint = sampleRecord().fingerprint;
    // The change works on a copy, so the cases don't affect each other. The keyword "file" instead
    // of "render" makes the bytes differ even if the change does nothing.
    auto with = [&](auto change) {
        std::vector<SmallPage> pages = exported;
        change(pages);
        return test::smallPdf(pages, "file");
    };

    // With the same bytes on both sides the outcome is a match, and no page has to be drawn to
    // find it.
    const Check same = Pair{render, render}.compared(fingerprint);
    EXPECT_EQ(same.outcome, Outcome(Matches{3, 3, fingerprint}));
    EXPECT_TRUE(same.sameBytes);
    EXPECT_EQ(same.picturesDrawn, 0);

    // Other bytes, pages drawn from equal objects: nothing to draw.
    const Check rewritten = Pair{with([](auto&) {}), render}.compared(fingerprint);
    EXPECT_EQ(rewritten.outcome, Outcome(Matches{3, 3, fingerprint}));
    EXPECT_FALSE(rewritten.sameBytes);
    EXPECT_EQ(rewritten.picturesDrawn, 0);
    // This control asks to stop at once. The pages would need no drawing, so the case shows that
    // the request is also noticed where pages are settled by their objects alone.
    const Control stop{[] { return true; }, {}};
    EXPECT_TRUE((Pair{with([](auto&) {}), render}.compared(fingerprint, 3, stop).stopped))
        << "a stop is answered between pages";
    // Only the page whose objects differ is drawn, on both sides.
    EXPECT_EQ((Pair{with([](auto& p) { p[2].grey = 51; }), render}.compared(fingerprint).picturesDrawn), 2);

    // Text is compared first, and a page whose text agrees can still differ in its picture. A
    // single step of grey, 50 to 51, is enough, and so is a page one unit taller. The appended
    // page has no text and therefore counts as a picture difference, on page 4 of 4 against 3
    // exported.
    const struct {
        const char* what;
        std::function<void(std::vector<SmallPage>&)> change;
        Outcome expected;
    } cases[] = {
        {"text of page 2", [](auto& p) { p[1].text = "Page 2"; }, changed({2}, false)},
        {"picture of page 3", [](auto& p) { p[2].grey = 51; }, changed({3}, true)},
        {"picture added to page 2", [](auto& p) { p[1].grey = 0; }, changed({2}, true)},
        {"page size", [](auto& p) { p[0].size = {300, 401}; }, changed({1}, true)},
        {"picture page appended", [](auto& p) { p.push_back({"", 0}); }, changed({4}, true, 4, 3)},
        // Only pages of the file are named; the count tells of the missing one.
        {"last page removed", [](auto& p) { p.pop_back(); }, changed({}, false, 2, 3)},
        {"text and picture", [](auto& p) { p[0].grey = 0, p[2].text = "Other"; }, changed({1, 3}, false)},
        {"white space only", [](auto& p) { p[1].text = "Page\ntwo"; }, changed({2}, true)},
    };
    // Where one page differs in picture and another in text, both are listed together and
    // picturesOnly is false. "Page\ntwo" has the same normal form as "Page two", so only the drawn
    // page shows that the line was broken.
    for (const auto& c : cases) EXPECT_EQ((Pair{with(c.change), render}.compared(fingerprint).outcome), c.expected) << c.what;
}

TEST(Verifier, AnotherRendererIsComparedByWordsAndPictures) {
    const std::vector<SmallPage> exported{{"Page one", 100}, {"Page two", std::nullopt}, {"Page three", 50}};
    const std::string render = test::smallPdf(exported, "render");
    const std::string fingerprint = sampleRecord().fingerprint;
    // The false marks the render as made by another renderer. Page breaks may then fall elsewhere,
    // so pages can't be matched one to one.
    auto file = [&](std::vector<SmallPage> pages) {
        return Pair{test::smallPdf(pages, "file"), render, false}.compared(fingerprint).outcome;
    };
    // The last field records that the renderers differ. The summary uses it to say that the look
    // of the pages was not compared.
    const Outcome matches = Matches{3, 3, fingerprint, false};
    // The words are compared as one sequence across pages: "Page one Page" and then "two" still
    // reads as the original. A difference is put on the pages of the file around it. With the last
    // page removed, the missing words are charged to page 2, the new last page; with page 2
    // emptied, both it and page 3 are named.
    const struct {
        const char* what;
        std::vector<SmallPage> pages;
        Outcome expected;
    } cases[] = {
        {"the same pages", exported, matches},
        {"words broken elsewhere", {{"Page one Page", 100}, {"two", std::nullopt}, {"Page three", 50}}, matches},
        {"a line drawn only at page breaks", {{"Page one continued", 100}, {"Page two", std::nullopt}, {"Page three", 50}},
         matches},
        {"a word changed", {{"Page one", 100}, {"Page 2", std::nullopt}, {"Page three", 50}}, changed({2}, false)},
        {"pages swapped", {{"Page two", std::nullopt}, {"Page one", 100}, {"Page three", 50}}, changed({1, 2}, false)},
        {"a picture changed", {{"Page one", 100}, {"Page two", std::nullopt}, {"Page three", 51}}, changed({3}, true)},
        {"a page removed", {{"Page one", 100}, {"Page two", std::nullopt}}, changed({2}, false, 2, 3)},
        {"a page emptied", {{"Page one", 100}, {"", std::nullopt}, {"Page three", 50}}, changed({2, 3}, false)},
    };
    // Pictures still count here: page 3 with grey 51 instead of 50 is reported although every word
    // agrees.
    for (const auto& c : cases) EXPECT_EQ(file(c.pages), c.expected) << c.what;
}

TEST(Verifier, OtherMessagesListOnlyTextDifferences) {
    const std::string render = test::smallPdf({{"Page one", 100}, {"Page two", std::nullopt}}, "render");
    // Three differences are built in: another picture on page 1, other text on page 2 and an extra
    // page 3 without text. Only page 2 may be listed.
    const std::string file = test::smallPdf({{"Page one", 0}, {"Page 2", std::nullopt}, {"", 0}}, "file");
    const Check differ = Pair{file, render}.compared(std::string(64, 'b'), 2);
    // The record has 3 messages and the store now gives 2. Once the fingerprints differ and the
    // text does too, pictures decide nothing more, so none is drawn.
    EXPECT_EQ(differ.outcome, Outcome(MessagesDiffer{3, 2, {2}}));
    EXPECT_EQ(differ.picturesDrawn, 0);
}

TEST(Verifier, AnEditedRecordOverPagesTheStoreGivesIsAChangedFile) {
    const std::vector<SmallPage> pages{{"Page one", 100}, {"Page two", std::nullopt}, {"Page three", 50}};
    const std::string render = test::smallPdf(pages, "render");
    // The fingerprints differ, yet the messages still give the pages of this file. So the messages
    // are not what changed but the record, and the outcome is PdfChanged with an empty page list
    // instead of MessagesDiffer.
    PdfChanged edited = changed({}, false);
    edited.recordEdited = true;
    for (const bool sameRenderer : {true, false}) {
        EXPECT_EQ((Pair{test::smallPdf(pages, "file"), render, sameRenderer}
                       .compared(std::string(64, 'b'))
                       .outcome),
                  Outcome(edited))
            << sameRenderer;
    }
}

TEST(Verifier, OutcomesAreEqualByCaseAndPayload) {
    EXPECT_EQ(Outcome(PdfChanged{{1, 2}, "f"}), Outcome(PdfChanged{{1, 2}, "f"}));
    // The order of the pages counts in the comparison, so {1, 2} and {2, 1} are different
    // outcomes.
    EXPECT_NE(Outcome(PdfChanged{{1, 2}, "f"}), Outcome(PdfChanged{{2, 1}, "f"}));
    EXPECT_NE(Outcome(MessagesDiffer{1, 1, {}}), Outcome(MessagesDiffer{1, 1, {3}}));
    // Neither case has contents to compare; they must differ by their kind alone.
    EXPECT_NE(Outcome(ConversationMissing{}), Outcome(MessagesUnreadable{}));
    EXPECT_EQ(caseName(MessagesUnreadable{}), "messagesUnreadable");
}

// Page numbers start at 1, so pagesUpTo(3) gives 1, 2, 3, and zero gives an empty list.
std::vector<int64_t> pagesUpTo(int64_t n) {
    std::vector<int64_t> pages;
    for (int64_t i = 1; i <= n; ++i) pages.push_back(i);
    return pages;
}

TEST(Verifier, SummariesSayWhatWasFound) {
    // The locale sets how numbers are written, and the localization chooses the language of the
    // sentences. They are separate arguments, so one locale can serve the cases in all three
    // languages.
    const Locale us("en_US");
    // This has 20 characters so that the summary has something to cut: it shows the first 16 in
    // groups of four and then an ellipsis.
    const std::string fp = "0123456789abcdef0123";
    const struct {
        // The fields left out of an outcome keep their defaults. When both message counts agree,
        // as in {7, 7}, the text can't explain the difference by numbers and speaks of a different
        // message or attachment instead.
        Outcome outcome;
        // Each language has its own singular and plural: one page gives "Its page" in English, and
        // one message gives "1 mensaje" in Spanish. The locale stays en_US, which is why English
        // shows 1,234.
        std::string localization;
        std::string title;
        // The whole text is compared, so any change of wording, punctuation or spacing must be
        // made here too. In the case with pages {2, 5} and {2} as too heavy to compare, page 2
        // leaves the list of text differences and gets its own sentence; the unequal counts 20 and
        // 21 add the last one.
        std::string detail;
        // This is true for a match only, including one made with another renderer. An outcome
        // where nothing could be compared is not ok either, although it doesn't claim any change.
        bool ok;
    } cases[] = {
        {Matches{1, 1234, fp}, "en", "This export is unchanged",
         "Its page matches the messages on this computer, word for word: 1,234 messages. "
         "Fingerprint 0123 4567 89ab cdef …",
         true},
        {Matches{12, 5, "abc"}, "en", "This export is unchanged",
         "All 12 pages match the messages on this computer, word for word: 5 messages. Fingerprint abc …", true},
        {Matches{1, 1, "abc"}, "en", "This export is unchanged",
         "Its page matches the messages on this computer, word for word: 1 message. Fingerprint abc …", true},
        {PdfChanged{{3}, fp}, "en", "This PDF was changed after it was exported",
         "The messages on this computer are the ones that were exported, but the text on page 3 of this file is "
         "different.",
         false},
        {PdfChanged{{2, 5, 9}, fp}, "en", "This PDF was changed after it was exported",
         "The messages on this computer are the ones that were exported, but the text on pages 2, 5, and 9 of this "
         "file is different.",
         false},
        {PdfChanged{{4}, fp, true}, "en", "This PDF was changed after it was exported",
         "The messages on this computer are the ones that were exported, but the pictures on page 4 of this file are "
         "different.",
         false},
        {MessagesDiffer{1234, 1233, pagesUpTo(9)}, "en", "Doesn't match the messages on this computer",
         "The messages on this computer no longer match this export (it has 1,234 messages, this computer now has "
         "1,233 on the same dates). Differences on pages 1, 2, 3, 4, 5, 6, 7, 8 and 1 more. Messages deleted or "
         "edited since the export, or a history copied from another Mac, cause this too. If you deleted or edited "
         "messages since, this is expected: keep the original file — its SHA-256 still shows it is the file you "
         "exported.",
         false},
        {MessagesDiffer{7, 7, {}}, "en", "Doesn't match the messages on this computer",
         "The messages on this computer no longer match this export (a message or an attachment is different). "
         "Messages deleted or edited since the export, or a history copied from another Mac, cause this too. If you "
         "deleted or edited messages since, this is expected: keep the original file — its SHA-256 still shows it is "
         "the file you exported.",
         false},
        {ConversationMissing{}, "en", "This conversation isn't on this computer",
         "Its pages can be compared with the messages only on a computer that has them. Here, compare this file's "
         "SHA-256 below with the one the sender gives you: if they are the same, it is exactly the file that was "
         "exported.",
         false},
        {MessagesUnreadable{}, "en", "The pages can't be compared on this computer",
         "Quirewell can't read the Messages history here, so it can't compare the pages with the messages. Here, "
         "compare this file's SHA-256 below with the one the sender gives you: if they are the same, it is exactly the "
         "file that was exported.",
         false},
        {NotAnExport{}, "en", "Not a Quirewell export",
         "This PDF has no Quirewell verification record, so it can't be checked. A PDF printed or saved again by "
         "another app loses it: check the original file Quirewell made.",
         false},
        {Matches{3, 5, "abc", false}, "en", "This export is unchanged",
         "All 3 pages match the messages on this computer, word for word: 5 messages. The words and "
         "pictures were compared, not the look of the pages: this computer draws them with other fonts or libraries. "
         "Fingerprint abc …",
         true},
        {PdfChanged{{}, fp, false, {PdfStructure::Addition::actions, PdfStructure::Addition::embeddedFiles}}, "en",
         "This PDF was changed after it was exported",
         "This file holds what an export never does: scripts or other actions, embedded files.", false},
        {PdfChanged{{}, fp, false, {}, true, {}, 4, 4}, "en", "This PDF was changed after it was exported",
         "The pages match the messages on this computer, but the verification record in this file was changed.", false},
        {PdfChanged{{2, 5}, fp, false, {}, false, {2}, 20, 21}, "en", "This PDF was changed after it was exported",
         "The messages on this computer are the ones that were exported, but the text on page 5 of this file is different. "
         "Page 2 draws far more than an export ever does, so it was not compared. This file has 20 pages; the export "
         "had 21.",
         false},
        {NotAnExport{NotAnExport::Reason::folder}, "es", "No es una exportación de Quirewell",
         "Esto es una carpeta, no un archivo PDF.", false},
        {NotAnExport{NotAnExport::Reason::notRegularFile}, "pt", "Não é uma exportação do Quirewell",
         "Não é um arquivo comum (é um dispositivo ou um pipe), por isso não é lido.", false},
        {PdfChanged{pagesUpTo(12), fp}, "es", "Este PDF se modificó después de exportarse",
         "Los mensajes de esta computadora son los que se exportaron, pero el texto de las páginas 1, 2, 3, 4, 5, 6, "
         "7, 8 y 4 más de este archivo es distinto.",
         false},
        {PdfChanged{{3, 4}, fp}, "pt", "Este PDF foi alterado depois de exportado",
         "As mensagens deste computador são as que foram exportadas, mas o texto das páginas 3 e 4 deste arquivo é "
         "diferente.",
         false},
        {Matches{2, 3, fp}, "pt", "Esta exportação não foi alterada",
         "As 2 páginas correspondem, palavra por palavra, às mensagens deste computador: 3 mensagens. "
         "Código de integridade 0123 4567 89ab cdef …",
         true},
        {Matches{2, 1, fp}, "es", "Esta exportación no ha cambiado",
         "Las 2 páginas coinciden palabra por palabra con los mensajes de esta computadora: 1 mensaje. "
         "Código de integridad 0123 4567 89ab cdef …",
         true},
        {MessagesDiffer{1, 2, {}}, "pt", "Não corresponde às mensagens deste computador",
         "As mensagens deste computador já não correspondem a esta exportação (ela tem 1 mensagem; este computador "
         "tem agora 2 nas mesmas datas). Mensagens apagadas ou editadas depois da exportação, ou um histórico copiado "
         "de outro Mac, também causam isso. Se você apagou ou editou mensagens desde então, isso é esperado: guarde o "
         "arquivo original — o SHA-256 dele continua mostrando que é o arquivo que você exportou.",
         false},
    };
    for (const auto& c : cases) {
        // The title, the detail and the flag are checked from a single call, as a caller would
        // show them together.
        const Summary s = summary(c.outcome, c.localization, us);
        EXPECT_EQ(s.title, c.title);
        EXPECT_EQ(s.detail, c.detail);
        EXPECT_EQ(s.ok, c.ok);
    }
    // Counts follow the locale's grouping: Spanish groups from five digits on.
    EXPECT_NE(summary(MessagesDiffer{1234, 12345, {}}, "es", Locale("es_ES")).detail.find("(tiene 1234 mensajes; esta computadora tiene ahora 12.345 en"),
              std::string::npos);
}

TEST(Verifier, ListsPagesAndGroupsTheFingerprint) {
    EXPECT_EQ(pageList({}, "en"), "");
    // Up to eight pages are all named, joined in the manner of the language: English puts a comma
    // before "and", Spanish just writes "y".
    EXPECT_EQ(pageList(pagesUpTo(8), "en"), "1, 2, 3, 4, 5, 6, 7, and 8");
    EXPECT_EQ(pageList({3, 4}, "es"), "3 y 4");
    EXPECT_EQ(pageList({7}, "pt"), "7");
    // From nine pages on, the first eight are named and the others counted: 12 - 8 leaves 4, and
    // 10 - 8 leaves 2. This keeps the sentence short for a long file.
    EXPECT_EQ(pageList(pagesUpTo(12), "en"), "1, 2, 3, 4, 5, 6, 7, 8 and 4 more");
    EXPECT_EQ(pageList(pagesUpTo(10), "pt"), "1, 2, 3, 4, 5, 6, 7, 8 e mais 2");
    EXPECT_EQ(shortFingerprint(""), "");
    // Groups of four are cut from the front, so a short fingerprint ends in an incomplete group
    // without fill.
    EXPECT_EQ(shortFingerprint("abcde"), "abcd e");
    // At most 16 characters are shown. The ellipsis seen in the summaries is not part of this
    // result.
    EXPECT_EQ(shortFingerprint(std::string(64, 'f')), "ffff ffff ffff ffff");
}

}  // namespace
}  // namespace quirewell
