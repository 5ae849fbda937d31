// Pictures of every page of the export and verify sheets and the cover grid, light and dark, in
// the three interface languages, under build/snapshots/sheets/ for people to
// look at.

#include <QDir>

#include <gtest/gtest.h>

#include <cstdlib>

#include "Quirewell/shared/Translations.h"
#include "Quirewell/model/AppDefaults.h"
#include "Quirewell/sheets/CoverRow.h"
#include "Quirewell/sheets/ExportPreview.h"
#include "Quirewell/sheets/ExportSheet.h"
#include "Quirewell/sheets/VerifySheet.h"
#include "Quirewell/shared/Appearance.h"
#include "Quirewell/tests/support/QtTestSupport.h"
#include "Quirewell/tests/support/WindowTestSupport.h"
#include "Quirewell/thread/Thumbnails.h"

namespace quirewell {
namespace {

using test::waitUntil;

// The size is fitted after showing and again at each call, because the same sheet is pictured in
// one phase after another with different contents; the short spin lets the new layout settle
// before the grab.
void picture(QWidget& sheet, const QString& name) {
    sheet.show();
    sheet.adjustSize();
    test::spin(50);
    test::snapshot(sheet, "sheets/" + name);
}

// The automatic photo found and every tile's thumbnail made.
void settleCover(ExportSheet& sheet) {
    sheet.show();  // tiles ask for their pictures when they are painted
    // The outcome of the wait is not checked; if no automatic photo turns up in time, the sheet is
    // pictured as it stands.
    waitUntil([&] { return sheet.cover().automatic().has_value(); }, 20000);
    // Painting asks for thumbnails and waitForJobs sees those through, but a picture that arrives
    // can bring a repaint with new requests. So it goes round three times, and the last spin
    // paints what came in the final round.
    for (int round = 0; round < 3; ++round) {
        test::spin(50);
        Thumbnails::shared().waitForJobs();
    }
    test::spin(50);
}

TEST(SheetSnapshots, EveryPageInBothSchemesAndThreeLanguages) {
    const struct {
        const char* language;
        const char* locale;
    } cases[] = {{"en", "en_US.UTF-8"}, {"es", "es_ES.UTF-8"}, {"pt", "pt_BR.UTF-8"}};
    // A result filled in by hand, so the done page can be pictured without an export and gets the
    // same numbers in each run.
    ExportJob::Exported pdf;
    pdf.url = QDir::homePath().toStdString() + "/Documents/Exports/Messages with Ana.pdf";
    pdf.pages = 12;
    pdf.messages = 1234;
    pdf.pictures = 5;
    pdf.count = 1;
    pdf.bytes = 1234567;
    pdf.fileSHA256 = "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08";
    for (const auto& c : cases) {
        ::setenv("LC_ALL", c.locale, 1);
        Translations::use(c.language);
        auto model = test::mainModel(test::sampleLibrary(), {.language = c.language});
        ASSERT_TRUE(waitUntil([&] { return model->thread() && !model->threadLoading(); }));
        for (Appearance::Scheme scheme : {Appearance::Scheme::light, Appearance::Scheme::dark}) {
            Appearance::shared().apply(scheme);
            const QString suffix = QString("-%1-%2").arg(scheme == Appearance::Scheme::light ? "light" : "dark",
                                                         c.language);
            for (const char* layout : {"record", "book"}) {
                // Stored before the sheet is made, since the sheet is given its layout in no other
                // way here.
                AppDefaults::store().setValue("lastLayout", layout);
                for (ExportFormat format : {ExportFormat::pdf, ExportFormat::html, ExportFormat::csv}) {
                    // The book layout is pictured for PDF only: three formats for record and one
                    // for book make four choose pages per language and scheme.
                    if (std::string(layout) == "book" && format != ExportFormat::pdf) continue;
                    ExportSheet sheet(*model, nullptr);
                    sheet.setFormat(format);
                    // The wait is for a preview under the sheet's present key, asked for after
                    // setFormat, so a preview held under another key does not end it.
                    waitUntil([&] { return sheet.preview().current(sheet.previewKey()).has_value(); }, 60000);
                    const bool book = std::string(layout) == "book";
                    if (book) settleCover(sheet);
                    test::spin(50);
                    picture(sheet, QString("choose-%1-%2").arg(layout, format.raw().data()) + suffix);
                    if (book && sheet.coverRow()) {
                        sheet.coverRow()->openGrid();
                        settleCover(sheet);
                        // The grid is grabbed directly and not through picture(), which would
                        // resize it with adjustSize.
                        test::snapshot(*sheet.coverRow()->grid(), "sheets/cover-grid" + suffix);
                        sheet.coverRow()->grid()->close();
                    }
                }
            }
            // A single new sheet is put through three phases by hand; no export is started here.
            ExportSheet sheet(*model, nullptr);
            sheet.setPhase(ExportSheet::Phase::working(0.4));
            picture(sheet, "working" + suffix);
            AppDefaults::store().setValue("lastLayout", "book");
            sheet.setPhase(ExportSheet::Phase::done(pdf));
            picture(sheet, "done" + suffix);
            // Translated in the sheet's own context, after Translations::use, so the failure page
            // can show the sentence in the case's language.
            sheet.setPhase(ExportSheet::Phase::failed(
                QCoreApplication::translate("quirewell::ExportSheet", "There is not enough free space on that disk.")));
            picture(sheet, "failed" + suffix);
        }
    }
    Translations::use("en");
    Appearance::shared().apply(Appearance::Scheme::light);
    // The key is removed rather than set back, so a later test finds no last layout stored.
    AppDefaults::store().remove("lastLayout");
}

TEST(SheetSnapshots, VerifySheetInBothSchemesAndThreeLanguages) {
    const struct {
        const char* language;
        const char* locale;
        const char* formats;
    } cases[] = {{"en", "en_US.UTF-8", "en_US"}, {"es", "es_ES.UTF-8", "es_ES"}, {"pt", "pt_BR.UTF-8", "pt_BR"}};
    const std::string hash = "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08";
    const std::string fingerprint = "ab12cd34ef56ab78";
    Verifier::Matches elsewhere{12, 1234, fingerprint, false};
    elsewhere.printed = {{{"+14155550147", "Bram Calloway", "Tobias Marlowe"}}, "Pacific/Kiritimati", ""};
    Verifier::PdfChanged added{{}, fingerprint, false, {PdfStructure::Addition::actions}};
    added.filePages = 20;
    added.exportPages = 21;
    Verifier::PdfChanged edited{{}, fingerprint, false};
    edited.recordEdited = true;
    edited.filePages = edited.exportPages = 12;
    Verifier::MessagesDiffer moved{1234, 1234, {1, 7}, {PrintedFacts::Kind::readTimes}};
    moved.printed = {{}, "Asia/Tokyo", "Orla Byrne"};
    // The results are built once, before a language is chosen; the sheet puts them into words. The
    // first member becomes part of the file name.
    const std::pair<const char*, VerifySheet::Result> results[] = {
        {"matches", {"Messages with Ana.pdf", Verifier::Matches{12, 1234, fingerprint}, hash}},
        {"pdfChanged", {"Messages with Ana.pdf", Verifier::PdfChanged{{3, 4}, fingerprint, false}, hash}},
        {"notAnExport", {"holiday.pdf", Verifier::NotAnExport{}, hash}},
        {"matches-elsewhere", {"Messages with Ana.pdf", elsewhere, hash}},
        {"pdfChanged-additions", {"Messages with Ana.pdf", added, hash}},
        {"pdfChanged-record", {"Messages with Ana.pdf", edited, hash}},
        {"messagesDiffer-printed", {"Messages with Ana.pdf", moved, hash}},
    };
    for (const auto& c : cases) {
        ::setenv("LC_ALL", c.locale, 1);
        Translations::use(c.language);
        // The codes in the cases must be ones fromRaw accepts, since its result is dereferenced at
        // once.
        const ExportText words(*ExportLanguage::fromRaw(c.language), Locale(c.formats));
        for (Appearance::Scheme scheme : {Appearance::Scheme::light, Appearance::Scheme::dark}) {
            Appearance::shared().apply(scheme);
            const QString suffix = QString("-%1-%2").arg(scheme == Appearance::Scheme::light ? "light" : "dark",
                                                         c.language);
            VerifySheet verify(words, nullptr);
            picture(verify, "verify-running" + suffix);
            // One sheet takes the seven results in turn, so setResult must replace the page before
            // it. With the running page that makes 8 pictures, times 2 schemes and 3 languages 48.
            for (const auto& [name, result] : results) {
                verify.setResult(result);
                picture(verify, QString("verify-%1").arg(name) + suffix);
            }
        }
    }
    Translations::use("en");
    Appearance::shared().apply(Appearance::Scheme::light);
}

}  // namespace
}  // namespace quirewell
