// The export sheet's pages of a run: working, done and failed; and the
// failure of a run whose sheet had closed, told over the window.

#include <QMessageBox>
#include <QPainter>
#include <QUrl>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "Quirewell/model/AppDefaults.h"
#include "Quirewell/model/AppModel.h"
#include "Quirewell/model/SettingsReaders.h"
#include "Quirewell/shared/Icons.h"
#include "Quirewell/shared/Label.h"
#include "Quirewell/shared/Workspace.h"
#include "Quirewell/sheets/ExportSheet.h"
#include "Quirewell/sheets/ExportTexts.h"
#include "Quirewell/sheets/Fact.h"
#include "Quirewell/sheets/ShareFile.h"
#include "Quirewell/sheets/SheetPages.h"

namespace quirewell {

namespace Keys = SettingsReaders::Keys;
using SheetPages::row;

namespace {

// A one-colour symbol painted in the given colour.
QPixmap tinted(const QIcon& icon, int size, const QColor& color) {
    QPixmap pixmap = icon.pixmap(size, size);
    QPainter painter(&pixmap);
    // SourceIn keeps the transparency of what is already painted and takes the colour from the new
    // fill, so the rectangle colours only the symbol's shape and not its background.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(pixmap.rect(), color);
    return pixmap;
}

// The result's kind by its symbol, from the icon theme, so the page never
// asks the file itself.
QString formatSymbol(const ExportJob::Exported& result) {
    // The batch test has to come first: kindWord() answers "HTML" for any path that ends in
    // neither .pdf nor .csv, which would give a folder the globe.
    if (ExportTexts::isBatch(result)) return "folder";
    const QString kind = ExportTexts::kindWord(result);
    return kind == "HTML" ? "globe" : kind == "CSV" ? "tablecells" : "doc.richtext";
}

// The symbol and the headline beside it that open the done and failed pages.
QHBoxLayout* headRow(const QPixmap& symbol, QWidget* headline) {
    // The layout comes back without a parent, and the caller adds it to its column. The symbol is
    // held at the top so that it stays beside the first line when a long headline wraps.
    auto* layout = row();
    layout->setSpacing(8);
    auto* mark = new QLabel;
    mark->setPixmap(symbol);
    layout->addWidget(mark, 0, Qt::AlignTop);
    layout->addWidget(headline, 1);
    return layout;
}

}  // namespace

// Shows the bar for a run under way. The page is built once, and progress_ keeps the bar so that
// its value can be moved without building the page again.
QWidget* ExportSheet::workingPage() {
    QWidget* page = nullptr;
    auto* column = SheetPages::column(page, "workingPage");
    column->addWidget(new Label(tr("Exporting…"), Label::Style::title2));
    auto* bar = new QProgressBar;
    bar->setObjectName("exportProgress");
    bar->setRange(0, 1000);
    bar->setTextVisible(false);
    // The fraction from 0 to 1 is spread over 1000 steps, so 0.256 becomes 256. Starting from the
    // phase's own fraction lets a page built in the middle of a run open at the right place.
    bar->setValue(int(phase_.fraction * 1000));
    progress_ = bar;
    column->addWidget(bar);
    auto* bottom = row();
    bottom->addWidget(new Label(tr("Pages are laid out on this computer; nothing is uploaded."), Label::Style::callout,
                                Label::Tone::secondary));
    bottom->addStretch(1);
    auto* cancel = new QPushButton(tr("Cancel"));
    cancel->setObjectName("cancelExport");
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &ExportSheet::cancel);
    bottom->addWidget(cancel);
    column->addLayout(bottom);
    return page;
}

// Shows a finished export from its result alone; nothing is read back from the file. The sentences
// and the choice of path come from ExportTexts, and the parts that may be absent are left out
// entirely, without a blank line in their place.
QWidget* ExportSheet::donePage(const Exported& result) {
    QWidget* page = nullptr;
    auto* column = SheetPages::column(page, "donePage");
    // Read from the stored settings and not from layout_. It only affects wording: nextStep() and
    // proofNote() speak differently of a book.
    const std::string lastLayout = AppDefaults::store().string(Keys::lastLayout);
    auto* headline = (new Label(ExportTexts::headline(result), Label::Style::title2))->wrapping(520);
    headline->setObjectName("headline");
    column->addLayout(headRow(tinted(Icons::symbol("checkmark.circle.fill"), 22, QColor(52, 168, 83)), headline));
    if (const auto next = ExportTexts::nextStep(result, lastLayout)) {
        auto* label = (new Label(*next, Label::Style::title3, Label::Tone::secondary))->wrapping(552);
        label->setObjectName("nextStep");
        column->addWidget(label);
    }
    // This line and the next step above never appear together: one needs at least one skipped
    // conversation, the other needs none.
    if (const auto skipped = ExportTexts::skippedLine(result)) {
        auto* label = (new Label(*skipped, Label::Style::body, Label::Tone::secondary))->wrapping(552);
        label->setObjectName("skipped");
        column->addWidget(label);
    }
    // What is shown as the saved item can differ from the exported path: for a single HTML export
    // it is the folder around the page. The buttons further down keep to result.url, so Open still
    // opens the page itself.
    const std::filesystem::path item = ExportTexts::item(result);
    auto* itemRow = row();
    itemRow->setSpacing(10);
    auto* icon = new QLabel;
    icon->setPixmap(Icons::symbol(formatSymbol(result)).pixmap(40, 40));
    itemRow->addWidget(icon, 0, Qt::AlignTop);
    auto* names = new QVBoxLayout;
    names->setSpacing(3);
    auto* name = (new Label({}, Label::Style::headline))->wrapping(500);
    // The format is set before the file name goes in, so a name with "<" or "&" in it is shown
    // literally.
    name->setTextFormat(Qt::PlainText);
    name->setText(QString::fromStdString(item.filename().string()));
    name->setTextInteractionFlags(Qt::TextSelectableByMouse);
    name->setObjectName("itemName");
    names->addWidget(name);
    auto* details = (new Label({}, Label::Style::body, Label::Tone::secondary))->wrapping(500);
    details->setTextFormat(Qt::PlainText);
    details->setText(ExportTexts::detailsLine(result, model_.words()));
    details->setObjectName("details");
    names->addWidget(details);
    itemRow->addLayout(names, 1);
    column->addLayout(itemRow);
    // Only a result that carries a checksum gets this block, so neither the value nor the note
    // about it appears without the other.
    if (result.fileSHA256) {
        auto* block = new QVBoxLayout;
        block->setSpacing(6);
        block->addWidget(new Fact(tr("SHA-256 of this file"), QString::fromStdString(*result.fileSHA256),
                                  tr("For a cover letter or a chain-of-custody note: any change to the file changes "
                                     "it.")));
        auto* note = (new Label(ExportTexts::proofNote(result, lastLayout), Label::Style::callout,
                                Label::Tone::secondary))
                         ->wrapping(552);
        note->setObjectName("proofNote");
        block->addWidget(note);
        column->addLayout(block);
    }
    auto* buttons = row();
    // The button handlers take their own copy of this text, because result is only a reference and
    // may be gone by the time a button is clicked.
    const QString url = QString::fromStdString(result.url.string());
    const bool batchResult = ExportTexts::isBatch(result);
    auto* show = new QPushButton(tr("Show in Files"));
    show->setObjectName("showInFiles");
    show->setAutoDefault(false);
    connect(show, &QPushButton::clicked, this, [url] { Workspace::reveal(url); });
    buttons->addWidget(show);
    // Sharing copies a single path to the clipboard. That is enough for one PDF or CSV, but an
    // HTML page needs the folder it is kept with, and a batch is many files, so neither gets the
    // button.
    if (!batchResult && ExportTexts::kindWord(result) != "HTML") {
        auto* share = new QPushButton(tr("Share…"));
        share->setObjectName("share");
        share->setAutoDefault(false);
        share->setToolTip(tr("Copy the file to paste it into mail or a folder"));
        connect(share, &QPushButton::clicked, this, [url] { ShareFile::copyToClipboard(url); });
        buttons->addWidget(share);
    }
    buttons->addStretch(1);
    auto* open = new QPushButton(tr("Open"));
    open->setObjectName("open");
    open->setAutoDefault(false);
    // fromLocalFile() treats the text as a path, so a "#" or "%" in a file name isn't taken for a
    // part of a web address.
    connect(open, &QPushButton::clicked, this, [url] { Workspace::open(QUrl::fromLocalFile(url)); });
    buttons->addWidget(open);
    auto* done = new QPushButton(tr("Done"));
    done->setObjectName("done");
    done->setDefault(true);
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(done);
    column->addLayout(buttons);
    return page;
}

// Shows the reason it is given, followed by fixed advice. Try Again is the default button, so
// Return leads back to the export; Close goes through reject() like any other way of closing the
// sheet.
QWidget* ExportSheet::failedPage(const QString& message) {
    QWidget* page = nullptr;
    auto* column = SheetPages::column(page, "failedPage");
    column->addLayout(headRow(Icons::symbol("exclamationmark.triangle.fill").pixmap(22, 22),
                              new Label(tr("The export didn't finish"), Label::Style::title2)));
    auto* text = (new Label({}, Label::Style::body, Label::Tone::secondary))->wrapping(552);
    // The message is shown literally and can be selected below, so the user can copy it into a
    // question for help.
    text->setTextFormat(Qt::PlainText);
    text->setText(message);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    text->setObjectName("failureMessage");
    column->addWidget(text);
    column->addWidget((new Label(tr("Check that the folder can be written to and has free space, then try again."),
                                 Label::Style::body, Label::Tone::secondary))
                          ->wrapping(552));
    auto* buttons = row();
    buttons->addStretch(1);
    auto* close = new QPushButton(tr("Close"));
    close->setObjectName("close");
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(close);
    auto* again = new QPushButton(tr("Try Again"));
    again->setObjectName("tryAgain");
    again->setDefault(true);
    connect(again, &QPushButton::clicked, this, &ExportSheet::tryAgain);
    buttons->addWidget(again);
    column->addLayout(buttons);
    return page;
}

// Static because the sheet of that run is already closed; all it needs is the window and the
// result. Call it for real failures only: failureText() is empty for a stopped run, and the box
// would then give no reason.
void ExportSheet::tellLateFailure(QWidget* window, const ExportResult& result) {
    auto* box = new QMessageBox(QMessageBox::Warning, tr("The export didn't finish"), ExportTexts::failureText(result),
                                QMessageBox::Ok, window);
    box->setObjectName("lateExportFailure");
    box->setInformativeText(tr("Check that the folder can be written to and has free space, then try again."));
    box->setTextFormat(Qt::PlainText);
    // The box is on the heap and nobody keeps it, so it deletes itself when closed. This goes with
    // open(), which returns at once and doesn't wait for the user.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->open();
}

}  // namespace quirewell
