// The export sheet's preview box: the first page and the file's figures, the
// thread's counts and contents, the settings the export takes, and the link
// to change them.

#include <QDateTime>
#include <QFrame>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "Quirewell/model/AppModel.h"
#include "Quirewell/shared/Counted.h"
#include "Quirewell/shared/Label.h"
#include "Quirewell/shared/PlainText.h"
#include "Quirewell/sheets/ExportPreview.h"
#include "Quirewell/sheets/ExportSheet.h"
#include "Quirewell/sheets/ExportTexts.h"
#include "Quirewell/sheets/PageThumb.h"
#include "Quirewell/sheets/SheetPages.h"
#include "Quirewell/shared/ScreenFormats.h"
#include "core/export/Formats.h"

namespace quirewell {

using SheetPages::row;

// Lays out the box but leaves two parts blank: the thumbnail and the figures line are only
// remembered in thumbnail_ and figures_, and refreshPreview() fills them. The other lines are
// written here once, so a change to the format, the name, the zone or the paper shows in them only
// when the box is built again.
QWidget* ExportSheet::previewBox() {
    auto* box = new QFrame;
    box->setObjectName("previewBox");
    box->setStyleSheet("#previewBox { border-radius: 10px; background: palette(alternate-base); }");
    auto* layout = row();
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(14);
    box->setLayout(layout);
    const auto& thread = model_.thread();
    // With no thread there is nothing to describe, but choosePage() adds whatever it gets to its
    // column, so it receives a hidden, empty box and not null.
    if (!thread) {
        box->hide();
        return box;
    }
    auto* thumb = new PageThumb;
    thumbnail_ = thumb;
    layout->addWidget(thumb, 0, Qt::AlignTop);
    auto* text = new QVBoxLayout;
    text->setSpacing(5);
    auto* figures = new Label({}, Label::Style::headline, Label::Tone::secondary);
    figures->setObjectName("previewFigures");
    figures_ = figures;
    text->addWidget(figures);
    QString messages = Counted::text(int64_t(thread->messages.size()), tr("%1 message"), tr("%1 messages"));
    // The span of dates is added only when the thread has both a first and a last date; otherwise
    // the line is the message count alone.
    if (const auto first = thread->firstDate(), last = thread->lastDate(); first && last)
        messages += " · " + ScreenFormats::current().mediumSpan(*first, *last);
    auto* messagesLine = (new Label(messages, Label::Style::callout, Label::Tone::secondary))->wrapping(440);
    messagesLine->setObjectName("previewMessages");
    text->addWidget(messagesLine);
    const QString contents = contentsLine(*thread, format_);
    // contentsLine() is empty for a thread without attachments, and the label is then left out so
    // that it takes no space.
    if (!contents.isEmpty()) {
        auto* contentsLabel = (new Label(contents, Label::Style::callout, Label::Tone::secondary))->wrapping(440);
        contentsLabel->setObjectName("previewContents");
        text->addWidget(contentsLabel);
    }
    auto* settingsBlock = new QWidget;
    settingsBlock->setToolTip(tr("Your name, the time zone and the paper size are in Settings (Ctrl+,)."));
    auto* settings = new QVBoxLayout(settingsBlock);
    settings->setContentsMargins(0, 0, 0, 0);
    settings->setSpacing(2);
    const Date today = Date::fromUnixMilliseconds(QDateTime::currentMSecsSinceEpoch());
    const TimeZone& timeZone = model_.timeZone();
    // The name of the zone is looked for in steps: the generic name for today in the language of
    // the words, then genericName(), then an empty string, which the next step handles.
    std::string zoneName = timeZone.localizedName(TimeZone::NameStyle::generic, model_.words().locale, today)
                               .value_or(timeZone.genericName(model_.words().locale).value_or(""));
    if (zoneName.empty()) {
        // Last resort when no name was found: the identifier itself with its underscores turned
        // into spaces, so "America/New_York" reads "America/New York".
        zoneName = model_.timeZone().identifier();
        std::replace(zoneName.begin(), zoneName.end(), '_', ' ');
    }
    QString zone = PlainText::fromUtf8(zoneName);
    // All three values go in with one arg() call. Chained calls would search the already filled
    // text again, so a name containing "%2" would be replaced by the zone.
    auto* you = (new Label(tr("You appear as “%1” · times in %2 · %3 paper.")
                               .arg(PlainText::fromUtf8(model_.meName()), zone, paperName()),
                           Label::Style::callout, Label::Tone::secondary))
                    ->wrapping(440);
    // The line contains the user's own name, and characters such as "<" in it must appear as they
    // are.
    you->setTextFormat(Qt::PlainText);
    you->setObjectName("previewSettings");
    settings->addWidget(you);
    // This line appears only when the model names another language for the export; without one,
    // nothing is said.
    if (const auto other = model_.otherExportLanguage()) {
        auto* language = new Label(tr("This export will be in %1 (Settings).").arg(PlainText::fromUtf8(*other)),
                                   Label::Style::callout, Label::Tone::secondary);
        language->setObjectName("previewLanguage");
        settings->addWidget(language);
    }
    auto* change = new QPushButton(tr("Change name, time zone or paper…"));
    change->setObjectName("changeSettings");
    change->setFlat(true);
    change->setAutoDefault(false);
    change->setStyleSheet("QPushButton { border: none; padding: 0; text-align: left; color: palette(link); }");
    connect(change, &QPushButton::clicked, this, &ExportSheet::openSettings);
    settings->addWidget(change, 0, Qt::AlignLeft);
    text->addWidget(settingsBlock);
    layout->addLayout(text, 1);
    return box;
}

// Brings the thumbnail and the figures up to date for the present choices, and asks for a
// measurement when one is needed. It can be called at any time: outside the choices phase, for a
// batch, without a thread, or when the figures label doesn't exist, it returns before touching
// anything.
void ExportSheet::refreshPreview() {
    const auto& thread = model_.thread();
    if (phase_.kind != Phase::Kind::choose || !batch().empty() || !thread || !figures_) return;
    // The key stands for the inputs of the preview. It is used both to look up a result and to
    // schedule one, so both calls have to get the same key.
    const QString key = previewKey();
    const auto current = preview_->current(key);
    const QString symbol = format_ == ExportFormat::pdf ? "doc.richtext" : format_ == ExportFormat::html ? "globe" : "tablecells";
    // Without a result the thumbnail gets an empty image together with the symbol of the format.
    if (auto* thumb = qobject_cast<PageThumb*>(thumbnail_.data()))
        thumb->show(current ? current->thumbnail : QImage(), symbol);
    if (current) {
        QString size = PlainText::fromUtf8(Formats::bytes(current->bytes, model_.words()));
        // The sign marks a size that is an estimate. The page count is put in front only when the
        // result has one, as in "12 pages · ≈ 3 MB"; otherwise the size stands alone.
        if (current->estimate) size = "≈ " + size;
        figures_->setText(current->pages ? ExportTexts::pagesText(*current->pages) + " · " + size : size);
    } else {
        figures_->setText(tr("Measuring the file…"));
    }
    // The same inputs measured again only when nothing is stored for them.
    if (!current || key != lastScheduled_) {
        // Remembered so that a later refresh with the same key, once its result is there,
        // schedules nothing.
        lastScheduled_ = key;
        // The typed title is passed on for the book only. The record layout gets none, even if a
        // title was typed before the layout was switched.
        preview_->schedule(key, thread, options(layout_, layout_ == ExportLayout::book ? typedTitle() : std::nullopt,
                                                chosenCover()),
                           format_);
    }
}

// Tells what becomes of the attachments in the given format. For a PDF, pictures and other files
// are counted apart: with 5 attachments of which 3 are pictures, the text says that 3 are inside
// the PDF and 2 are listed by name. HTML counts all 5 together, and CSV gives no number.
QString ExportSheet::picturesLine(const MessageThread& thread, ExportFormat format) {
    const int64_t all = thread.attachmentCount();
    const int64_t pictures = thread.pictureCount();
    // An empty string means "no attachments", and both contentsLine() and previewBox() rely on
    // that to show no line.
    if (all == 0) return {};
    switch (format) {
    case ExportFormat::pdf:
        if (pictures > 0 && all - pictures > 0)
            return Counted::text(pictures, tr("%1 photo or video inside the PDF, next to its message."),
                                 tr("%1 photos and videos inside the PDF, next to their messages.")) +
                   " " +
                   Counted::text(all - pictures, tr("%1 other file listed by name."),
                                 tr("%1 other files listed by name."));
        if (pictures > 0)
            return Counted::text(pictures, tr("%1 photo or video inside the PDF, next to its message."),
                                 tr("%1 photos and videos inside the PDF, next to their messages."));
        // Reached only when none of the attachments is a picture, so the full count is the count
        // of listed files.
        return Counted::text(all, tr("%1 file listed by name."), tr("%1 files listed by name."));
    case ExportFormat::html:
        return Counted::text(all, tr("%1 photo or file in a folder next to the page."),
                             tr("%1 photos and files in a folder next to the page."));
    case ExportFormat::csv: return tr("Photos and files listed by name: a spreadsheet holds no pictures.");
    }
    return {};
}

// Takes the line of picturesLine() and, for PDF only, adds the note on sound and video. The search
// stops at the first attachment that is available and is video or audio, so the note appears once
// however many there are. Attachments that aren't available don't bring it up.
QString ExportSheet::contentsLine(const MessageThread& thread, ExportFormat format) {
    QString line = picturesLine(thread, format);
    if (line.isEmpty() || format != ExportFormat::pdf) return line;
    for (const auto& message : thread.messages)
        for (const auto& attachment : message.attachments)
            if (attachment.isAvailable &&
                (attachment.kind == AttachmentKind::video || attachment.kind == AttachmentKind::audio))
                return line + " " +
                       tr("A PDF can't play sound or video: voice messages are listed with their length, videos show "
                          "their first frame. HTML keeps the files themselves.");
    return line;
}

}  // namespace quirewell
