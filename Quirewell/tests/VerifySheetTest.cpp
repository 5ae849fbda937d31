// The verify sheet: its running state, the six outcomes with their summary
// texts and marks, counts grouped, the SHA-256 fact only for a readable file, Done and Verify
// Another… clearing the result.

#include <QApplication>
#include <QClipboard>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstdlib>

#include "Quirewell/shared/Translations.h"
#include "Quirewell/sheets/Fact.h"
#include "Quirewell/sheets/VerifySheet.h"
#include "Quirewell/shared/Label.h"
#include "Quirewell/shared/PlainText.h"
#include "core/pdf/VerifierSummary.h"
#include "core/text/ExportText.h"

namespace quirewell {
namespace {

// Sixty-four hex digits, the length of a SHA-256 digest in text; the grouping count in the Fact
// test depends on that length.
const std::string hash = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";

TEST(VerifySheet, SixOutcomesShowTheirSummaryAndMark) {
    // Each of these is fed to a sheet of its own. The index() checked below is the alternative's
    // place in the variant, not its place in this array.
    const Verifier::Outcome outcomes[] = {Verifier::Matches{3, 20, "ab"},   Verifier::PdfChanged{{2}, "ab", false},
                                          Verifier::MessagesDiffer{20, 21, {}}, Verifier::ConversationMissing{},
                                          Verifier::MessagesUnreadable{},    Verifier::NotAnExport{}};
    for (const auto& outcome : outcomes) {
        VerifySheet sheet(ExportText::english(), nullptr);
        EXPECT_EQ(sheet.page()->objectName(), "verifyRunning");
        sheet.setResult(VerifySheet::Result{"export.pdf", outcome, hash});
        // The expected texts come from the same summary function, so this tests that the sheet
        // shows them, not how they are worded.
        const auto summary = Verifier::summary(outcome, "en", ExportText::english().locale);
        EXPECT_EQ(sheet.findChild<Label*>("summaryTitle")->text(), PlainText::fromUtf8(summary.title));
        EXPECT_EQ(sheet.findChild<Label*>("summaryDetail")->text(), PlainText::fromUtf8(summary.detail));
        EXPECT_EQ(sheet.findChild<QLabel*>(summary.ok ? "okMark" : "failMark") != nullptr, true);
        EXPECT_EQ(summary.ok, outcome.index() == 0);
        // The hash is given with each outcome, so the fact must appear beside failures too. The
        // assertion stops the test before the next line would use a null pointer.
        ASSERT_NE(sheet.findChild<Fact*>(), nullptr);
        EXPECT_EQ(sheet.findChild<Fact*>()->value(), QString::fromStdString(hash));
    }
}

// Also where the environment names no locale: its numbers would have no grouping.
TEST(VerifySheet, EveryCountIsGrouped) {
    ::setenv("LC_ALL", "C", 1);
    // The variable is set first, so that the language switch and the sheet both run under the C
    // locale.
    Translations::use("en");
    VerifySheet sheet(ExportText::english(), nullptr);
    sheet.setResult(VerifySheet::Result{"export.pdf", Verifier::Matches{26174, 500000, "ab"}, hash});
    const QString detail = sheet.findChild<Label*>("summaryDetail")->text();
    EXPECT_TRUE(detail.contains("All 26,174 pages") && detail.contains("500,000 messages")) << detail.toStdString();
    ::setenv("LC_ALL", "en_US.UTF-8", 1);
}

TEST(VerifySheet, AnUnreadableFileHasNoHashAndDoneClears) {
    VerifySheet sheet(ExportText::english(), nullptr);
    // The markup in the name must show as typed characters, hence the plain text format checked
    // below. With no hash, the sheet must leave the fact out altogether.
    sheet.setResult(VerifySheet::Result{"<b>name</b>.pdf", Verifier::NotAnExport{}, std::nullopt});
    EXPECT_EQ(sheet.findChild<Fact*>(), nullptr);
    EXPECT_EQ(sheet.findChild<Label*>("fileName")->textFormat(), Qt::PlainText);
    sheet.findChild<QPushButton*>("done")->click();
    EXPECT_FALSE(sheet.result());
    EXPECT_EQ(sheet.result(), std::nullopt);
}

TEST(VerifySheet, VerifyAnotherClearsAndAsks) {
    VerifySheet sheet(ExportText::english(), nullptr);
    sheet.setResult(VerifySheet::Result{"a.pdf", Verifier::Matches{}, hash});
    // A spy records only what is emitted after it is made, so it has to come before the click.
    QSignalSpy asked(&sheet, &VerifySheet::verifyAnother);
    sheet.findChild<QPushButton*>("verifyAnother")->click();
    EXPECT_EQ(asked.count(), 1);
    EXPECT_FALSE(sheet.result());
}

TEST(Fact, CopyPutsTheValueWithoutGroupingSpaces) {
    Fact fact("SHA-256 of this file", QString::fromStdString(hash), "help");
    fact.copyButton()->click();
    EXPECT_EQ(QApplication::clipboard()->text(), QString::fromStdString(hash));
    // The 64 digits show as 16 groups of four, which leaves 15 spaces between them. The clipboard
    // above must hold none of these.
    EXPECT_EQ(fact.findChild<QLabel*>("factValue")->text().count(' '), 15);
}

}  // namespace
}  // namespace quirewell
