/*
 * Renders made-up and sample conversations to PDF and checks the bytes, the page geometry, the
 * embedded verification record and the text. Helpers build a thread and fixed export options, then
 * render them while optionally recording progress and stopping at a chosen ask. Much rests on
 * repeatability: the same input must give the same bytes whatever the thread count or destination.
 * Finished files are read back with pdfinfo and pdftotext, so the checks do not depend on the
 * renderer's own account of them. The last test goes through the developer tool from library to
 * file.
 */
#include "core/pdf/PDFRenderer.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <algorithm>
#include <sstream>

#include "core/export/AttachmentMedia.h"
#include "core/export/Fingerprint.h"
#include "core/graphics/Picture.h"
#include "core/pdf/LayoutPieces.h"
#include "core/pdf/PdfAssembly.h"
#include "core/render/PdfSurface.h"
#include "core/tests/support/TestSupport.h"

namespace quirewell {
namespace {

const Participant ana{"+15555550100", "Ana Ruiz"};

// The locale, time zone, version and export time are all fixed, so two renders of one thread can
// be compared byte for byte.
ExportOptions options(int64_t edition = 3, ExportLanguage language = ExportLanguage::en) {
    ExportOptions o;
    o.localeID = "en_US";
    o.timeZoneID = "America/New_York";
    o.edition = edition;
    o.language = language;
    o.appVersion = "1.0";
    o.exportedAt = Date::fromUnixSeconds(1.8e9);
    return o;
}

// Builds a one-to-one conversation whose messages alternate, even indexes from Ana and odd ones
// from the owner. The words argument sets the length of each text, and with it how many pages a
// thread fills.
MessageThread thread(int count, int words = 4) {
    MessageThread t;
    t.conversation.participants = {ana};
    t.conversation.chatGUIDs = {"iMessage;-;+15555550100", "SMS;-;+15555550100"};
    for (int i = 0; i < count; ++i) {
        Message m;
        m.id = i + 1;
        m.guid = "m" + std::to_string(i);
        // Messages are ten minutes apart. Even the 1200th, 719'400 s after the first, is still
        // earlier than the export time of 1.8e9.
        m.date = Date::fromUnixSeconds(1.79e9 + 600.0 * i);
        m.isFromMe = i % 2 == 1;
        if (!m.isFromMe) m.sender = ana;
        m.service = "iMessage";
        for (int w = 0; w < words; ++w) m.text += "word" + std::to_string(w) + " ";
        t.messages.push_back(m);
    }
    return t;
}

struct Recorded {
    std::vector<double> progress;
    int stopAsked = 0;
};

// Renders with optional recording. The callbacks are installed only when a Recorded is given, so
// stopAt has no effect without one.
PDFRenderer::Output render(const MessageThread& t, const ExportOptions& o, Recorded* recorded = nullptr,
                           int stopAt = -1) {
    AttachmentMedia media;
    Control control;
    if (recorded) {
        control.progress = [recorded](double f) { recorded->progress.push_back(f); };
        // The counter is compared before it is raised, so stopAt counts from zero: with 2, the
        // third ask returns true and stopAsked ends at 3. The default of -1 never matches, so the
        // render runs to its end.
        control.stop = [recorded, stopAt] { return recorded->stopAsked++ == stopAt; };
    }
    return PDFRenderer::render(t, o, std::nullopt, media, control);
}

TEST(PDFRenderer, GeometryPerPaperAndLayout) {
    const auto letter = PDFRenderer::geometry(Paper::letter, ExportLayout::record);
    // The content starts at 43.2 + 28 = 71.2, and its height is 792 - 86.4 - 28 - 26 = 651.6,
    // which puts the lower edge at 722.8. The width is 612 less 54 on each side.
    EXPECT_EQ(letter.content, (Rect{54, 71.2, 504, ((792 - 86.4) - 28) - 26}));
    EXPECT_DOUBLE_EQ(letter.content.maxY(), 722.8);
    const auto a4 = PDFRenderer::geometry(Paper::a4, ExportLayout::book);
    // The book layout leaves out the 28 points above the content that the record has, but keeps
    // the 26 below: 841.89 - 43.2 - 26 = 772.69.
    EXPECT_DOUBLE_EQ(a4.content.y, 43.2);
    EXPECT_NEAR(a4.content.maxY(), 772.69, 1e-9);
    EXPECT_NEAR(a4.content.width, 487.28, 1e-9);
}

TEST(PDFRenderer, ReportsRisingProgressAndStopsAtAnyAsk) {
    Recorded onePage;
    const auto empty = render(thread(0), options(), &onePage);
    ASSERT_FALSE(empty.failed) << empty.failure;
    EXPECT_EQ(empty.pages, 1);  // the cover alone
    EXPECT_EQ(onePage.progress.front(), 0.1);
    EXPECT_EQ(onePage.progress.back(), 1.0);
    Recorded many;
    const auto long_ = render(thread(1200), options(), &many);
    ASSERT_GT(long_.pages, 9);
    EXPECT_EQ(long_.bytes, static_cast<int64_t>(long_.data.size()));
    // Equal neighbours pass, so progress may repeat a value but must never go back.
    EXPECT_TRUE(std::is_sorted(many.progress.begin(), many.progress.end()));
    EXPECT_EQ(many.progress.front(), 0.1);
    EXPECT_EQ(many.progress.back(), 1.0);
    EXPECT_GT(many.progress.size(), 1200u / LayoutPieces::messagesPerPiece + 2) << "a report for each piece of messages placed, and the numbers";
    EXPECT_GT(many.stopAsked, long_.pages) << "asked before each page drawn";

    // Through a Control: the same reports and the same stop.
    std::vector<double> reported;
    StopFlag flag;
    AttachmentMedia media;
    const auto viaControl = PDFRenderer::render(thread(1200), options(), std::nullopt, media,
                                                flag.control([&](double f) { reported.push_back(f); }));
    // The progress values must match exactly and not just in number, so they cannot depend on
    // timing between threads.
    EXPECT_EQ(reported, many.progress);
    EXPECT_EQ(viaControl.data, long_.data);
    // A flag that is set stays set, so the next render stops although it has only just begun.
    flag.set();
    EXPECT_TRUE(PDFRenderer::render(thread(1200), options(), std::nullopt, media, flag.control()).stopped);

    // A wait for the layout asks again now and then, so later asks are not counted on.
    for (const int at : {0, 1, 2, many.stopAsked / 4, many.stopAsked / 2}) {
        Recorded r;
        const auto out = render(thread(1200), options(), &r, at);
        EXPECT_TRUE(out.stopped) << at;
        EXPECT_TRUE(out.data.empty());
        EXPECT_EQ(out.pages, 0);
        EXPECT_EQ(out.record.pages, 0);
        EXPECT_TRUE(out.record.names.empty());
        // A stopped render gives no pages, names or data, but its record still carries the full
        // thread's fingerprint.
        EXPECT_EQ(out.record.fingerprint, long_.fingerprint);
        EXPECT_EQ(r.stopAsked, at + 1);  // nothing is asked after the stop
        // Reading back() needs at least one report even when the very first ask stops the render,
        // so progress has to be reported before anything is asked.
        EXPECT_LT(r.progress.back(), 1.0);
    }
}

TEST(PDFRenderer, RecordAndDocumentInformationPerEdition) {
    test::TempDir dir;
    for (const int64_t edition : {1, 2, 3}) {
        const auto out = render(thread(30), options(edition));
        ASSERT_FALSE(out.failed) << out.failure;
        EXPECT_EQ(render(thread(30), options(edition)).data, out.data);  // byte-identical repeats
        const auto path = dir / ("e" + std::to_string(edition) + ".pdf");
        test::writeFile(path, out.data);
        std::string info;
        ASSERT_EQ(test::runCommand("pdfinfo " + test::shellQuote(path.string()), &info), 0);
        EXPECT_NE(info.find("Title:           Messages with Ana Ruiz"), std::string::npos);
        EXPECT_NE(info.find("Author:          Quirewell"), std::string::npos);
        // Comparing two booleans checks both directions: the text must be there from edition 3 on
        // and must be missing in 1 and 2. The next check does the same from edition 2, and the
        // footer check further down is for edition 1 alone.
        EXPECT_EQ(info.find("(quirewell.app)") != std::string::npos, edition >= 3);
        EXPECT_EQ(info.find("not the file") != std::string::npos, edition >= 2);
        // The decoder gets the whole pdfinfo output and has to find the record among the other
        // fields.
        const auto record = VerificationRecord::decode(info);
        ASSERT_TRUE(record);
        EXPECT_EQ(record->pages, out.pages);
        EXPECT_EQ(record->messages, 30);
        EXPECT_EQ(record->chats, thread(0).conversation.chatGUIDs);
        EXPECT_EQ(record->fingerprint, out.fingerprint);

        std::string text;
        ASSERT_EQ(test::runCommand("pdftotext -layout " + test::shellQuote(path.string()) + " -", &text), 0);
        EXPECT_NE(text.find("Page 2 of " + std::to_string(out.pages)), std::string::npos);
        EXPECT_EQ(text.find("Quirewell · SHA-256") != std::string::npos, edition == 1);
    }
}

// Long enough for many layout pieces, with days, chapters, pauses and
// attachments falling on both sides of piece ends, and with colour emoji and
// underlined links, whose glyphs come from other fonts.
MessageThread piecedThread() {
    MessageThread t = thread(2600, 9);
    t.conversation.isGroup = true;
    const Participant ben{"ben@example.org", "Ben"};
    for (size_t i = 0; i < t.messages.size(); ++i) {
        Message& m = t.messages[i];
        // Every seventh message is moved 5000 s later, past the five that follow it: message 0
        // lands at +5000, message 5 at +4500 and message 6 at +5400. The list is therefore not in
        // strict date order.
        m.date = Date::fromUnixSeconds(1.79e9 + 900.0 * static_cast<double>(i) + (i % 7 == 0 ? 5000 : 0));
        if (i % 5 == 2) m.sender = ben;
        if (i % 50 == 0) m.text += "🎉 done";
        if (i % 61 == 0) {
            m.text += " see https://example.org/" + std::to_string(i);
            m.links = {"https://example.org/" + std::to_string(i)};
        }
        if (i % 97 == 0) {
            Attachment file;
            file.guid = "f" + std::to_string(i);
            file.name = "notes " + std::to_string(i) + ".pdf";
            file.byteCount = 1000 + static_cast<int64_t>(i);
            m.attachments = {file};
        }
    }
    return t;
}

TEST(PDFRenderer, ThePdfIsTheSameWhateverTheThreadsAndTheDestination) {
    AttachmentMedia media;
    const MessageThread t = piecedThread();
    for (const ExportLayout layout : {ExportLayout::record, ExportLayout::book}) {
        ExportOptions o = options();
        o.layout = layout;
        // The last argument is the number of threads. The single-threaded result is the reference
        // for all the others.
        const auto serial = PDFRenderer::render(t, o, std::nullopt, media, {}, 1);
        ASSERT_FALSE(serial.failed) << serial.failure;
        // The document must be longer than one part, or the comparisons below would never cover
        // the joining of parts.
        EXPECT_GT(serial.pages, static_cast<int64_t>(PDFRenderer::pagesPerPart));
        for (const int threads : {2, 5, 0})
            EXPECT_EQ(PDFRenderer::render(t, o, std::nullopt, media, {}, threads).data, serial.data)
                << "threads " << threads;

        // Sent a chunk at a time, the same bytes.
        std::string sent;
        ExportFiles::Sink sink([&](std::string_view bytes) { sent.append(bytes); });
        const auto streamed = PDFRenderer::render(t, o, std::nullopt, media, Control{}, sink);
        // The sink is finished before the received bytes are compared. The output's own data stays
        // empty in this mode, while its byte and page counts are still filled in.
        sink.finish();
        EXPECT_TRUE(streamed.data.empty());
        EXPECT_EQ(streamed.bytes, static_cast<int64_t>(serial.data.size()));
        EXPECT_EQ(sent, serial.data);
        EXPECT_EQ(streamed.pages, serial.pages);
    }
}

TEST(PDFRenderer, NamesMapKeepsTheLastNameSeen) {
    MessageThread t = thread(2);
    // One handle appears with three names, taken from the participants first and the message
    // senders after them, so "Ana (phone)" wins. A participant without a name adds no entry,
    // whereas an empty name, as on the reaction, is kept.
    t.conversation.participants = {ana, Participant{"+15555550100", "Ana R."}, Participant{"b@x.org", std::nullopt}};
    t.messages[0].sender = Participant{"+15555550100", "Ana (phone)"};
    t.messages[1].reactions = {Reaction{ReactionKind::like, "👍", false, Participant{"c@x.org", ""}, {}}};
    const auto names = PDFRenderer::names(t);
    EXPECT_EQ(names, (std::map<std::string, std::string>{{"+15555550100", "Ana (phone)"}, {"c@x.org", ""}}));
}

TEST(PDFRenderer, ControlCharactersAndTinyPicturesStillMakeAPdf) {
    MessageThread t = thread(3);
    // The length 12 is 6 for "before", 1 for the NUL and 5 for "after"; without it the string
    // would end at the NUL. The space after \x1f also ends the escape, which would otherwise take
    // in the "e" of "end".
    t.messages[0].text = std::string("before\0after", 12) + "\x01\x1f end";
    const auto out = render(t, options());
    ASSERT_FALSE(out.failed) << out.failure;
    test::TempDir dir;
    test::writeFile(dir / "c.pdf", out.data);
    std::string text;
    ASSERT_EQ(test::runCommand("pdftotext " + test::shellQuote((dir / "c.pdf").string()) + " -", &text), 0);
    EXPECT_NE(text.find("after"), std::string::npos) << "a NUL no longer cuts the text";
    EXPECT_NE(text.find("end"), std::string::npos);
}

TEST(PdfDocument, AnErrorOnTheContextMeansNoPdf) {
    PdfDocument document(Size{100, 100});
    document.beginPage(Size{100, 100});
    EXPECT_EQ(document.problem(), "");
    // A zero-sized picture is not drawn, so it cannot break the context.
    const auto picture = Picture::fromRgb(1, 1, {0, 0, 0});
    // Widths of 0 and 1e-9 are both treated as nothing to draw. Scaling a picture to no width
    // would give a matrix that cannot be inverted.
    document.picture(*picture, Rect{0, 0, 0, 10}, 0);
    document.picture(*picture, Rect{0, 0, 1e-9, 10}, 0);
    EXPECT_EQ(document.problem(), "");
    document.restore();  // unbalanced: the context is in error from here on
    EXPECT_NE(document.problem(), "");
    // The error outlasts the end of the page, so the assembly returns nothing instead of a damaged
    // file.
    document.endPage();
    EXPECT_TRUE(PdfAssembly::bytes(document).empty());
}

// Every conversation of the scripted sample library, through the developer tool.
TEST(PDFRenderer, SampleLibraryExportsDecodeToTheirFingerprints) {
    test::TempDir dir;
    const std::string tool = test::shellQuote(test::devTool().string());
    const std::string lib = test::shellQuote((dir / "lib").string());
    ASSERT_EQ(test::runCommand(tool + " sample library --out " + lib + " --small"), 0);
    std::string listing;
    ASSERT_EQ(test::runCommand(tool + " conversations " + lib, &listing), 0);
    std::istringstream lines(listing);
    int exported = 0;
    // The tool prints one JSON object per line, and each is parsed on its own.
    for (std::string line; std::getline(lines, line);) {
        const auto conversation = nlohmann::json::parse(line);
        const std::string id = test::shellQuote(conversation["id"].get<std::string>());
        std::string fingerprint;
        ASSERT_EQ(test::runCommand(tool + " fingerprint " + lib + " " + id, &fingerprint), 0);
        for (const std::string layout : {"record", "book"}) {
            const std::string pdf = test::shellQuote((dir / (layout + std::to_string(exported) + ".pdf")).string());
            // The language, paper, time zone, locale and export time are all given, so nothing is
            // left to the machine or the clock and a second run can be compared byte for byte.
            const std::string command = tool + " export " + lib + " " + id + " --format pdf --layout " + layout +
                                        " --lang es --paper a4 --tz Europe/Madrid --locale es_ES "
                                        "--exported-at 2026-12-01T10:00:00Z --out " +
                                        pdf;
            std::string facts, info, firstPage;
            ASSERT_EQ(test::runCommand(command, &facts), 0);
            // The file is read before the command runs again, because the second run writes to the
            // same path.
            const std::string first = test::readFile(dir / (layout + std::to_string(exported) + ".pdf"));
            ASSERT_EQ(test::runCommand(command), 0);
            EXPECT_EQ(test::readFile(dir / (layout + std::to_string(exported) + ".pdf")), first) << id << layout;
            ASSERT_EQ(test::runCommand("pdfinfo " + pdf, &info), 0);
            const auto record = VerificationRecord::decode(info);
            ASSERT_TRUE(record) << id;
            const auto printed = nlohmann::json::parse(facts);
            // The same fingerprint is reached by two routes, the tool's own command and the record
            // decoded from the finished PDF.
            EXPECT_EQ(record->fingerprint, nlohmann::json::parse(fingerprint)["fingerprint"]) << id;
            EXPECT_EQ(record->pages, printed["pages"]) << id;
            EXPECT_EQ(record->messages, printed["messages"]) << id;
            // This compares the record with the pages pdfinfo counts in the file, not with the
            // tool's own figure.
            EXPECT_NE(info.find("Pages:           " + std::to_string(record->pages)), std::string::npos);
            ASSERT_EQ(test::runCommand("pdftotext -f 1 -l 1 -layout " + pdf + " -", &firstPage), 0);
            // The record's cover carries its footer; the book's cover has none.
            EXPECT_EQ(firstPage.find("Página 1 de") != std::string::npos, layout == "record") << id;
        }
        ++exported;
    }
    // The fixed count keeps an empty or shortened listing from passing with the loop's checks
    // never run.
    EXPECT_EQ(exported, 8);
}

}  // namespace
}  // namespace quirewell
