// The export sheet's choices page: the layout cards, the format, the book's
// title and cover, the preview box or a batch's summary, and the buttons.

#include <QButtonGroup>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "Quirewell/model/AppModel.h"
#include "Quirewell/model/SampleTour.h"
#include "Quirewell/shared/Counted.h"
#include "Quirewell/shared/Label.h"
#include "Quirewell/shared/PlainText.h"
#include "Quirewell/sheets/CoverRow.h"
#include "Quirewell/sheets/ExportSheet.h"
#include "Quirewell/sheets/ExportTexts.h"
#include "Quirewell/sheets/LayoutCard.h"
#include "Quirewell/sheets/SheetPages.h"

namespace quirewell {

using SheetPages::row;

// Makes one card for each of the two layouts, the record first, and tells the card that equals
// layout_ that it is the current one. The selection is fixed as the cards are built, and a click
// only passes its layout to pick().
QWidget* ExportSheet::layoutCards() {
    auto* cards = new QWidget;
    auto* layout = row();
    layout->setSpacing(12);
    cards->setLayout(layout);
    for (ExportLayout choice : {ExportLayout::record, ExportLayout::book}) {
        auto* card = new LayoutCard(choice, layout_ == choice);
        // The layout is captured by value because the click arrives long after the loop variable
        // is gone.
        connect(card, &LayoutCard::clicked, this, [this, choice] { pick(choice); });
        layout->addWidget(card, 1);
    }
    return cards;
}

// Builds the page from the sheet's state as it stands now: layout_, format_, bookTitle_, cover_
// and the batch are read once, and which rows exist depends on them. The controls hold no state of
// their own; each reports to a sheet method. SheetPages::column fills in page, which is therefore
// null until that call.
QWidget* ExportSheet::choosePage() {
    QWidget* page = nullptr;
    auto* column = SheetPages::column(page, "choosePage", 16);
    auto* heading = new Label(title(), Label::Style::title2);
    heading->setTextFormat(Qt::PlainText);
    heading->setObjectName("sheetTitle");
    heading->setMaximumWidth(552);
    // The width is measured with the label's own font, so this has to come after the label has its
    // style. A title wider than 552 pixels is cut with an ellipsis instead of wrapping or widening
    // the sheet.
    heading->setText(heading->fontMetrics().elidedText(title(), Qt::ElideRight, 552));
    column->addWidget(heading);
    column->addWidget(layoutCards());

    auto* formatColumn = new QVBoxLayout;
    formatColumn->setSpacing(6);
    auto* formatRow = row();
    formatRow->addWidget(new Label(tr("Format")));
    auto* segments = new QWidget;
    segments->setObjectName("formatPicker");
    segments->setFixedWidth(210);
    // Fusion draws a checked button much like the others in the dark scheme.
    segments->setStyleSheet("QPushButton:checked { background: palette(highlight); color: palette(highlighted-text); "
                            "border: 1px solid palette(highlight); border-radius: 3px; padding: 4px; }");
    auto* segmentRow = row();
    segmentRow->setSpacing(0);
    segments->setLayout(segmentRow);
    auto* group = new QButtonGroup(segments);
    for (ExportFormat choice : {ExportFormat::pdf, ExportFormat::html, ExportFormat::csv}) {
        auto* button = new QPushButton(choice == ExportFormat::pdf ? "PDF" : choice == ExportFormat::html ? "HTML" : "CSV");
        button->setObjectName(QString("format-") + QString::fromUtf8(choice.raw().data(), int(choice.raw().size())));
        button->setCheckable(true);
        button->setChecked(format_ == choice);
        // Push buttons in a dialog are auto-default unless told otherwise, and a focused one would
        // then take Return away from the Export button.
        button->setAutoDefault(false);
        // A button group is exclusive by default, so checking one format unchecks the other two,
        // and clicking the checked one leaves it checked.
        group->addButton(button);
        segmentRow->addWidget(button);
        connect(button, &QPushButton::clicked, this, [this, choice] { setFormat(choice); });
    }
    // Disabling the container disables its three buttons with it, so the sample conversation keeps
    // the format it has.
    segments->setEnabled(!model_.isSample());
    formatRow->addWidget(segments);
    formatRow->addStretch(1);
    formatColumn->addLayout(formatRow);
    auto* line = (new Label(ExportTexts::formatLine(format_), Label::Style::callout, Label::Tone::secondary))->wrapping();
    line->setObjectName("formatLine");
    formatColumn->addWidget(line);
    column->addLayout(formatColumn);

    // An empty batch means that the open conversation is the one to export. This one flag also
    // picks the preview or the summary, the hint, and the wording and state of the start button.
    const bool single = batch().empty();
    // A title and a cover are offered only for one open conversation laid out as a book in PDF.
    // Choosing the record layout, HTML, CSV or a batch leaves both rows out.
    if (single && layout_ == ExportLayout::book && format_ == ExportFormat::pdf && model_.thread()) {
        auto* titleRow = row();
        titleRow->setSpacing(8);
        titleRow->addWidget(new Label(tr("Title on the cover")));
        auto* field = new QLineEdit(bookTitle_);
        field->setObjectName("bookTitle");
        field->setAccessibleName(tr("Title on the cover"));
        // textEdited is sent for the user's typing only, not for text set by code, so filling the
        // field can't come back as a typed title.
        connect(field, &QLineEdit::textEdited, this, &ExportSheet::setBookTitle);
        connect(field, &QLineEdit::returnPressed, this, &ExportSheet::start);
        titleRow->addWidget(field, 1);
        column->addLayout(titleRow);
        if (!cover_.choices().empty()) {
            auto* cover = new CoverRow(cover_);
            connect(cover, &CoverRow::picked, this, &ExportSheet::pickCover);
            // Kept so the sheet can reach the row while this page lives; the QPointer turns null
            // by itself when the row is deleted.
            coverRow_ = cover;
            column->addWidget(cover);
        }
    }
    column->addWidget(single ? previewBox() : batchSummary());

    auto* buttons = row();
    if (single && !model_.isSample()) {
        auto* hint = new Label(tr("To export several conversations at once, Ctrl-click them in the list."),
                               Label::Style::caption, Label::Tone::tertiary);
        hint->setObjectName("batchHint");
        buttons->addWidget(hint);
    }
    buttons->addStretch(1);
    auto* cancel = new QPushButton(tr("Cancel"));
    cancel->setObjectName("cancel");
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancel);
    const QString exportTitle = model_.isSample() ? tr("Export") : !single ? tr("Choose Folder…") : tr("Export…");
    auto* go = new QPushButton(exportTitle);
    go->setObjectName("export-start");
    go->setDefault(true);
    const auto& thread = model_.thread();
    // A batch can start whatever is open. A single export needs a thread with at least one
    // message, so with no thread or an empty one the button is disabled.
    go->setEnabled(!single || (thread && !thread->messages.empty()));
    connect(go, &QPushButton::clicked, this, &ExportSheet::start);
    buttons->addWidget(go);
    // The tour's card sits right on the buttons, its pointer on Export.
    auto* foot = new QVBoxLayout;
    foot->setSpacing(0);
    // The cast gives null both when there is no tour and when the tour is of another kind, and the
    // foot then holds just the buttons.
    if (auto* tour = dynamic_cast<SampleTour*>(model_.tour()))
        if (QWidget* tourCard = tour->exportSheetCard(model_, layout_)) foot->addWidget(tourCard);
    foot->addLayout(buttons);
    column->addLayout(foot);
    return page;
}

// Stands where the preview would be when several conversations are exported: the sum of their
// message counts, then their names. It works on one copy of the batch, so the total and the names
// describe the same list.
QWidget* ExportSheet::batchSummary() {
    auto* box = new QWidget;
    box->setObjectName("batchSummary");
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    const auto conversations = batch();
    int64_t total = 0;
    for (const auto& conversation : conversations) total += conversation.messageCount;
    auto* first = new Label(Counted::text(total, tr("%1 message · one file for each conversation"),
                                          tr("%1 messages · one file for each conversation")),
                            Label::Style::callout, Label::Tone::secondary);
    first->setObjectName("batchMessages");
    column->addWidget(first);
    std::vector<std::string> items;
    for (size_t i = 0; i < conversations.size() && i < 6; ++i)
        items.push_back(conversations[i].title(model_.words()));
    // Six names at most are written out and the rest are counted: 6 conversations give six names,
    // 8 give six names and "2 more".
    if (conversations.size() >= 7)
        items.push_back(PlainText::toUtf8(tr("%1 more").arg(conversations.size() - 6)));
    auto* names = (new Label({}, Label::Style::callout, Label::Tone::secondary))->wrapping(552);
    // Set while the label is still empty, so a conversation title that looks like markup is shown
    // as typed and not read as rich text.
    names->setTextFormat(Qt::PlainText);
    names->setText(PlainText::fromUtf8(model_.words().list(items)));
    names->setObjectName("batchNames");
    column->addWidget(names);
    return box;
}

}  // namespace quirewell
