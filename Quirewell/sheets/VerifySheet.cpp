/*
 * Moves between two pages: a busy page while a verification runs and a result page once there is
 * an outcome. Both come through setResult(), which stores the value, builds the matching page and
 * swaps it in. The result page turns the outcome into a summary, which decides the mark, the
 * title's colour and the texts. Either button on that page drops the stored result before it tells
 * the outside.
 */
#include "Quirewell/sheets/VerifySheet.h"

#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "Quirewell/sheets/Fact.h"
#include "Quirewell/sheets/SheetPages.h"
#include "Quirewell/shared/Icons.h"
#include "Quirewell/shared/Label.h"
#include "Quirewell/shared/PlainText.h"
#include "Quirewell/shared/ScreenFormats.h"
#include "core/pdf/VerifierSummary.h"
#include "core/text/ExportText.h"

namespace quirewell {

namespace {

// With the pages' margins of 24 on both sides this leaves 500 - 48 = 452, the text width used
// below.
constexpr int sheetWidth = 500;

}  // namespace

VerifySheet::VerifySheet(const ExportText& words, QWidget* parent) : QDialog(parent), words_(words) {
    body_ = SheetPages::setUp(*this, "verifySheet", tr("Verify an Export"), sheetWidth);
    // Starts on the running page; the body must exist before this call.
    setResult(std::nullopt);
}

// Stores first, since the page is built from the member. This is separate from QDialog's integer
// result, whose setter it hides.
void VerifySheet::setResult(std::optional<Result> result) {
    result_ = std::move(result);
    SheetPages::replace(*body_, page_, result_ ? resultPage(*result_) : runningPage(), sheetWidth);
}

QWidget* VerifySheet::runningPage() {
    QWidget* page = nullptr;
    auto* column = SheetPages::column(page, "verifyRunning");
    column->addWidget(new Label(tr("Checking every page…"), Label::Style::title2));
    auto* bar = new QProgressBar;
    // An empty range makes the bar show activity without a percentage.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    column->addWidget(bar);
    column->addWidget((new Label(tr("Quirewell makes the export again from the Messages on this computer and compares "
                                    "it, page by page."),
                                 Label::Style::body, Label::Tone::secondary))
                          ->wrapping(452));
    return page;
}

QWidget* VerifySheet::resultPage(const Result& result) {
    QWidget* page = nullptr;
    auto* column = SheetPages::column(page, "verifyResult");
    // Its counts grouped as every other count on screen.
    const Verifier::Summary summary =
        Verifier::summary(result.outcome, words_.language.raw(), ScreenFormats::current().locale());
    auto* head = new QHBoxLayout;
    head->setSpacing(8);
    auto* mark = new QLabel;
    mark->setObjectName(summary.ok ? "okMark" : "failMark");
    mark->setPixmap(Icons::symbol(summary.ok ? "checkmark.seal.fill" : "xmark.octagon.fill").pixmap(22, 22));
    head->addWidget(mark, 0, Qt::AlignTop);
    // Beside the mark, 452 - 22 - 8 = 422 remains, so the title wraps at 420.
    auto* title = (new Label({}, Label::Style::title2, summary.ok ? Label::Tone::primary : Label::Tone::red))
                      ->wrapping(420);
    title->setTextFormat(Qt::PlainText);
    title->setText(PlainText::fromUtf8(summary.title));
    title->setObjectName("summaryTitle");
    head->addWidget(title, 1);
    column->addLayout(head);
    auto* name = new Label({}, Label::Style::headline);
    // Set before the text, so a name such as "<b>a</b>.pdf" appears literally instead of being
    // read as markup.
    name->setTextFormat(Qt::PlainText);
    name->setObjectName("fileName");
    name->setWordWrap(true);
    // At most two lines.
    const QFontMetrics metrics(name->QLabel::font());
    QString shown = result.name;
    const int width = 452;
    // Measures the name wrapped at any character, as a file name may have no spaces; only one that
    // needs more than two lines is shortened.
    if (metrics.boundingRect(QRect(0, 0, width, 10000), Qt::TextWrapAnywhere, shown).height() >
        metrics.lineSpacing() * 2) {
        // Finds the longest start that fits the first line, then elides the rest into the second.
        // If each character were 8 wide, 56 would fit (448 of 452), and the second line would
        // begin with the 57th.
        int cut = 0;
        while (cut < shown.size() && metrics.horizontalAdvance(shown.left(cut + 1)) <= width) ++cut;
        shown = shown.left(cut) + "\n" + metrics.elidedText(shown.mid(cut), Qt::ElideRight, width);
    }
    name->setText(shown);
    column->addWidget(name);
    auto* detail = (new Label({}, Label::Style::body, Label::Tone::secondary))->wrapping(452);
    detail->setTextFormat(Qt::PlainText);
    detail->setText(PlainText::fromUtf8(summary.detail));
    detail->setTextInteractionFlags(Qt::TextSelectableByMouse);
    detail->setObjectName("summaryDetail");
    column->addWidget(detail);
    // Without a hash the block is left out entirely.
    if (result.sha256) {
        auto* block = new QVBoxLayout;
        block->setSpacing(6);
        block->addWidget(new Fact(tr("SHA-256 of this file"), QString::fromStdString(*result.sha256),
                                  tr("For a cover letter or a chain-of-custody note: any change to the file changes "
                                     "it.")));
        block->addWidget((new Label(tr("Two copies with the same SHA-256 are exactly the same file. Give this SHA-256 "
                                       "to anyone who asks for proof, or compare it with the one you were given."),
                                    Label::Style::callout, Label::Tone::secondary))
                             ->wrapping(452));
        column->addLayout(block);
    }
    auto* buttons = new QHBoxLayout;
    auto* another = new QPushButton(tr("Verify Another…"));
    another->setObjectName("verifyAnother");
    // Push buttons in a dialog are auto-default, so focus here would otherwise make Enter start
    // another verification.
    another->setAutoDefault(false);
    connect(another, &QPushButton::clicked, this, [this] {
        // Cleared before the signal, so a receiver that asks for result() finds none. The page
        // stays up until the next setResult(), and its labels hold their own text.
        result_.reset();
        emit verifyAnother();
    });
    buttons->addWidget(another);
    buttons->addStretch(1);
    auto* done = new QPushButton(tr("Done"));
    done->setObjectName("done");
    done->setDefault(true);
    connect(done, &QPushButton::clicked, this, [this] {
        // Cleared before accept(), so handlers of the dialog's closing also find no result.
        result_.reset();
        accept();
    });
    buttons->addWidget(done);
    column->addLayout(buttons);
    return page;
}

}  // namespace quirewell
