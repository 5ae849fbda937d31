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

void picture(QWidget& sheet, const QString& name) {
    sheet.show();
    sheet.adjustSize();
    test::spin(50);
    test::snapshot(sheet, "sheets/" + name);
}

// The automatic photo found and every tile's thumbnail made.
void settleCover(ExportSheet& sheet) {
    sheet.show();  // tiles ask for their pictures when they are painted
    waitUntil([&] { return sheet.cover().automatic().has_value(); }, 20000);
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
                AppDefaults::store().setValue("lastLayout", layout);
                for (ExportFormat format : {ExportFormat::pdf, ExportFormat::html, ExportFormat::csv}) {
                    if (std::string(layout) == "book" && format != ExportFormat::pdf) continue;
                    ExportSheet sheet(*model, nullptr);
                    sheet.setFormat(format);
                    waitUntil([&] { return sheet.preview().current(sheet.previewKey()).has_value(); }, 60000);
                    const bool book = std::string(layout) == "book";
                    if (book) settleCover(sheet);
                    test::spin(50);
                    picture(sheet, QString("choose-%1-%2").arg(layout, format.raw().data()) + suffix);
                    if (book && sheet.coverRow()) {
                        sheet.coverRow()->openGrid();
                        settleCover(sheet);
                        test::snapshot(*sheet.coverRow()->grid(), "sheets/cover-grid" + suffix);
                        sheet.coverRow()->grid()->close();
                    }
                }
            }
            ExportSheet sheet(*model, nullptr);
            sheet.setPhase(ExportSheet::Phase::working(0.4));
            picture(sheet, "working" + suffix);
            AppDefaults::store().setValue("lastLayout", "book");
            sheet.setPhase(ExportSheet::Phase::done(pdf));
            picture(sheet, "done" + suffix);
            sheet.setPhase(ExportSheet::Phase::failed(
                QCoreApplication::translate("quirewell::ExportSheet", "There is not enough free space on that disk.")));
            picture(sheet, "failed" + suffix);

            VerifySheet verify(model->words(), nullptr);
            picture(verify, "verify-running" + suffix);
            const std::string hash = *pdf.fileSHA256;
            verify.setResult(VerifySheet::Result{"Messages with Ana.pdf", Verifier::Matches{12, 1234, "ab12cd34ef56ab78"}, hash});
            picture(verify, "verify-matches" + suffix);
            verify.setResult(VerifySheet::Result{"Messages with Ana.pdf", Verifier::PdfChanged{{3, 4}, "ab12", false}, hash});
            picture(verify, "verify-pdfChanged" + suffix);
            verify.setResult(VerifySheet::Result{"holiday.pdf", Verifier::NotAnExport{}, hash});
            picture(verify, "verify-notAnExport" + suffix);
            Verifier::Matches elsewhere{12, 1234, "ab12cd34ef56ab78", false};
            elsewhere.printed = {{{"+14155550147", "Bram Calloway", "Tobias Marlowe"}}, "Pacific/Kiritimati", ""};
            verify.setResult(VerifySheet::Result{"Messages with Ana.pdf", elsewhere, hash});
            picture(verify, "verify-matches-elsewhere" + suffix);
            Verifier::PdfChanged added{{}, "ab12", false, {PdfStructure::Addition::actions}};
            added.filePages = 20;
            added.exportPages = 21;
            verify.setResult(VerifySheet::Result{"Messages with Ana.pdf", added, hash});
            picture(verify, "verify-pdfChanged-additions" + suffix);
        }
    }
    Translations::use("en");
    Appearance::shared().apply(Appearance::Scheme::light);
    AppDefaults::store().remove("lastLayout");
}

}  // namespace
}  // namespace quirewell
