#include "Quirewell/sheets/ExportSheet.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileIconProvider>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QThreadPool>
#include <QVBoxLayout>

#include <algorithm>
#include <atomic>

#include "Quirewell/model/AppDefaults.h"
#include "Quirewell/model/AppModel.h"
#include "Quirewell/model/SettingsReaders.h"
#include "Quirewell/shared/Appearance.h"
#include "Quirewell/sheets/CoverRow.h"
#include "Quirewell/sheets/ExportPanel.h"
#include "Quirewell/sheets/ExportPreview.h"
#include "Quirewell/sheets/ExportTexts.h"
#include "Quirewell/sheets/Fact.h"
#include "Quirewell/sheets/LayoutCard.h"
#include "Quirewell/sheets/PageThumb.h"
#include "Quirewell/sheets/ShareFile.h"
#include "Quirewell/shared/Icons.h"
#include "Quirewell/shared/Label.h"
#include "Quirewell/shared/PlainText.h"
#include "Quirewell/shared/Spinner.h"
#include "Quirewell/shared/Workspace.h"
#include "Quirewell/sidebar/ScreenFormats.h"
#include "Quirewell/tour/Tour.h"
#include "Quirewell/tour/TourCards.h"
#include "core/export/AttachmentMedia.h"
#include "core/export/ExportFiles.h"
#include "core/export/ExportNames.h"
#include "core/export/Formats.h"
#include "core/export/Paper.h"
#include "core/pdf/PDFRenderer.h"
#include "core/text/ExportText.h"
#include "core/text/InterfaceStrings.h"

namespace quirewell {

namespace Keys = SettingsReaders::Keys;

std::optional<ExportSheet::Phase> ExportSheet::snapshotPhase;
std::optional<ExportLayout> ExportSheet::snapshotLayout;

namespace {

constexpr int progressIntervalMilliseconds = 33;

// A one-colour symbol painted in the given colour.
QPixmap tinted(const QIcon& icon, int size, const QColor& color) {
    QPixmap pixmap = icon.pixmap(size, size);
    QPainter painter(&pixmap);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(pixmap.rect(), color);
    return pixmap;
}

// The result's own symbol, for a file the file manager has no icon for.
QString formatSymbol(const ExportJob::Exported& result) {
    if (ExportTexts::isBatch(result)) return "folder";
    const QString kind = ExportTexts::kindWord(result);
    return kind == "HTML" ? "globe" : kind == "CSV" ? "tablecells" : "doc.richtext";
}

QHBoxLayout* row() {
    auto* layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

// An HTML export over something that is neither nothing, an empty folder nor
// an earlier export: that item goes to the trash first; false when it cannot.
bool clearForHtml(const std::filesystem::path& to) {
    std::error_code error;
    if (!std::filesystem::exists(std::filesystem::symlink_status(to, error))) return true;
    if (std::filesystem::is_directory(std::filesystem::symlink_status(to, error)) &&
        (std::filesystem::is_empty(to, error) || ExportFiles::isEarlierExport(to)))
        return true;
    return QFile::moveToTrash(QString::fromStdString(to.string()));
}

}  // namespace

ExportSheet::Services ExportSheet::Services::standard() {
    Services services;
    services.write = [](const MessageThread& thread, ExportFormat format, const ExportOptions& options,
                        const std::filesystem::path& to, const ExportJob::Run& run) {
        return ExportJob::write(thread, format, options, to, AttachmentMedia::shared(), run);
    };
    services.exportBatch = [](Library& library, const std::vector<Conversation>& conversations,
                              const ExportJob::Batch& batch, const ExportJob::Run& run) {
        return ExportJob::exportBatch(library, conversations, batch, AttachmentMedia::shared(), run);
    };
    services.chooseDestination = ExportPanel::ask;
    services.now = [] { return Date::fromUnixMilliseconds(QDateTime::currentMSecsSinceEpoch()); };
    return services;
}

ExportSheet::ExportSheet(AppModel& model, QWidget* parent, Services services)
    : QDialog(parent), model_(model), services_(std::move(services)) {
    setObjectName("exportSheet");
    setWindowModality(Qt::WindowModal);
    setWindowTitle(tr("Export"));
    setFixedWidth(600);
    preview_ = new ExportPreview(this);
    connect(preview_, &ExportPreview::ready, this, [this](const QString& key) {
        if (key == previewKey()) refreshPreview();
    });
    body_ = new QVBoxLayout(this);
    body_->setContentsMargins(0, 0, 0, 0);
    body_->setSpacing(0);
    body_->setSizeConstraint(QLayout::SetFixedSize);
    progressTick_.setInterval(progressIntervalMilliseconds);
    showing();
    connect(&model_, &AppModel::threadChanged, this, [this] {
        followCoverKey();
        if (phase_.kind == Phase::Kind::choose) rebuild();
    });
    // The pages take their colours when built (style sheets, tinted symbols),
    // so a change of appearance builds the page shown again.
    connect(&Appearance::shared(), &Appearance::changed, this, [this] { rebuild(); });
}

ExportSheet::~ExportSheet() {
    // A closed sheet lets its export finish, but its preview stops.
}

void ExportSheet::showing() {
    if (model_.isSample()) layout_ = ExportLayout::book;
    else layout_ = AppDefaults::store().string(Keys::lastLayout) == "book" ? ExportLayout::book : ExportLayout::record;
    if (snapshotLayout) layout_ = *snapshotLayout;
    if (snapshotPhase) phase_ = *snapshotPhase;
    if (const auto& thread = model_.thread())
        bookTitle_ = PlainText::fromUtf8(PDFRenderer::bookTitle(*thread, options(ExportLayout::book, {}, {})));
    coverKey_ = CoverState::key(model_.thread().get());
    loadCoverChoices();
    findAutoCover();
    rebuild();
}

void ExportSheet::followCoverKey() {
    const QString key = CoverState::key(model_.thread().get());
    if (key == coverKey_) return;
    coverKey_ = key;
    loadCoverChoices();
    findAutoCover();
}

void ExportSheet::loadCoverChoices() { cover_.load(model_.thread().get()); }

void ExportSheet::findAutoCover() {
    const auto thread = model_.thread();
    // A newer search, or none, makes this one's result stale.
    auto search = std::make_shared<int>(0);
    coverSearch_ = search;
    if (!thread) {
        cover_.found(std::nullopt);
        return;
    }
    const ExportOptions defaults = options(ExportLayout::book, {}, {});
    QPointer<ExportSheet> self(this);
    QThreadPool::globalInstance()->start([self, search, thread, defaults] {
        std::optional<Attachment> automatic = PDFRenderer::coverPhoto(*thread, defaults, AttachmentMedia::shared());
        QMetaObject::invokeMethod(
            qApp,
            [self, search, automatic] {
                if (!self || self->coverSearch_ != search) return;
                self->cover_.found(automatic);
                if (self->coverRow_) self->coverRow_->refresh();
                self->refreshPreview();
            },
            Qt::QueuedConnection);
    });
}

void ExportSheet::pickCover(std::optional<CoverChoice> choice) {
    cover_.pick(choice ? &*choice : nullptr);
    if (coverRow_) coverRow_->refresh();
    refreshPreview();
}

std::vector<Conversation> ExportSheet::batch() const {
    if (model_.selection().size() < 2) return {};
    return model_.selectedConversations();
}

ExportOptions ExportSheet::options(ExportLayout layout, std::optional<std::string> title,
                                   std::optional<std::string> cover) const {
    return ExportJob::options(layout, std::move(title), std::move(cover), model_.meName(),
                              AppDefaults::store().string(Keys::paper), model_.timeZone(), model_.exportLocale(),
                              services_.now());
}

void ExportSheet::pick(ExportLayout layout) {
    if (layout_ == layout) return;
    layout_ = layout;
    rebuild();
}

void ExportSheet::setFormat(ExportFormat format) {
    if (format_ == format) return;
    format_ = format;
    rebuild();
}

void ExportSheet::setBookTitle(const QString& title) {
    bookTitle_ = title;
    refreshPreview();
}

QString ExportSheet::title() const {
    const auto conversations = batch();
    if (!conversations.empty())
        return tr("Export %1 Conversations").arg(ExportTexts::grouped(int64_t(conversations.size())));
    const QString name = model_.thread()
                             ? PlainText::fromUtf8(model_.thread()->conversation.title(model_.words()))
                             : QString();
    return tr("Export “%1”").arg(name);
}

std::optional<std::string> ExportSheet::typedTitle() const {
    const auto& thread = model_.thread();
    if (!thread || layout_ != ExportLayout::book) return std::nullopt;
    const QString trimmed = bookTitle_.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    const std::string own = PDFRenderer::bookTitle(*thread, options(ExportLayout::book, {}, {}));
    const std::string typed = PlainText::toUtf8(trimmed);
    if (typed == own) return std::nullopt;
    return typed;
}

std::optional<std::string> ExportSheet::chosenCover() const {
    if (layout_ != ExportLayout::book) return std::nullopt;
    return cover_.chosen();
}

QString ExportSheet::paperName() const {
    const Paper paper = Paper::fromRaw(AppDefaults::store().string(Keys::paper)).value_or(Paper::forCurrentRegion());
    return PlainText::fromUtf8(paper.name(model_.words().language.raw()));
}

QString ExportSheet::previewKey() const {
    const auto& thread = model_.thread();
    if (!thread) return {};
    const std::string language = AppDefaults::store().string(Keys::exportLanguage);
    QStringList parts{CoverState::key(thread.get()),
                      QString::fromUtf8(layout_.raw().data(), int(layout_.raw().size())),
                      QString::fromUtf8(format_.raw().data(), int(format_.raw().size())),
                      PlainText::fromUtf8(typedTitle().value_or("")),
                      PlainText::fromUtf8(chosenCover().value_or("")),
                      PlainText::fromUtf8(model_.timeZone().identifier()),
                      PlainText::fromUtf8(model_.meName()),
                      paperName(),
                      PlainText::fromUtf8(language)};
    return parts.join("|");
}

QWidget* ExportSheet::page() const { return page_; }
CoverRow* ExportSheet::coverRow() const { return coverRow_; }

void ExportSheet::setPhase(Phase phase) {
    const bool wasWorking = phase_.kind == Phase::Kind::working;
    const bool sameKind = phase_.kind == phase.kind;
    phase_ = std::move(phase);
    if (wasWorking && sameKind && progress_) {
        progress_->setValue(int(phase_.fraction * 1000));
    } else {
        rebuild();
    }
    emit phaseChanged();
}

void ExportSheet::rebuild() {
    coverRow_ = nullptr;
    figures_ = nullptr;
    thumbnail_ = nullptr;
    if (page_) {
        body_->removeWidget(page_);
        // Out of the sheet at once, so nothing finds the old page's parts.
        page_->hide();
        page_->setParent(nullptr);
        page_->deleteLater();
    }
    switch (phase_.kind) {
    case Phase::Kind::choose: page_ = choosePage(); break;
    case Phase::Kind::working: page_ = workingPage(); break;
    case Phase::Kind::done: page_ = donePage(*phase_.result); break;
    case Phase::Kind::failed: page_ = failedPage(phase_.message); break;
    }
    page_->setFixedWidth(600);
    body_->addWidget(page_);
    if (phase_.kind == Phase::Kind::choose) refreshPreview();
}

QWidget* ExportSheet::layoutCards() {
    auto* cards = new QWidget;
    auto* layout = row();
    layout->setSpacing(12);
    cards->setLayout(layout);
    for (ExportLayout choice : {ExportLayout::record, ExportLayout::book}) {
        auto* card = new LayoutCard(choice, layout_ == choice);
        connect(card, &LayoutCard::clicked, this, [this, choice] { pick(choice); });
        layout->addWidget(card, 1);
    }
    return cards;
}

QWidget* ExportSheet::choosePage() {
    auto* page = new QWidget;
    page->setObjectName("choosePage");
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);
    auto* heading = new Label(title(), Label::Style::title2);
    heading->setTextFormat(Qt::PlainText);
    heading->setObjectName("sheetTitle");
    heading->setMaximumWidth(552);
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
        button->setAutoDefault(false);
        group->addButton(button);
        segmentRow->addWidget(button);
        connect(button, &QPushButton::clicked, this, [this, choice] { setFormat(choice); });
    }
    segments->setEnabled(!model_.isSample());
    formatRow->addWidget(segments);
    formatRow->addStretch(1);
    formatColumn->addLayout(formatRow);
    auto* line = (new Label(ExportTexts::formatLine(format_), Label::Style::callout, Label::Tone::secondary))->wrapping();
    line->setObjectName("formatLine");
    formatColumn->addWidget(line);
    column->addLayout(formatColumn);

    const bool single = batch().empty();
    if (single && layout_ == ExportLayout::book && format_ == ExportFormat::pdf && model_.thread()) {
        auto* titleRow = row();
        titleRow->setSpacing(8);
        titleRow->addWidget(new Label(tr("Title on the cover")));
        auto* field = new QLineEdit(bookTitle_);
        field->setObjectName("bookTitle");
        field->setAccessibleName(tr("Title on the cover"));
        connect(field, &QLineEdit::textEdited, this, &ExportSheet::setBookTitle);
        connect(field, &QLineEdit::returnPressed, this, &ExportSheet::start);
        titleRow->addWidget(field, 1);
        column->addLayout(titleRow);
        if (!cover_.choices().empty()) {
            auto* cover = new CoverRow(cover_);
            connect(cover, &CoverRow::picked, this, &ExportSheet::pickCover);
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
    go->setEnabled(!single || (thread && !thread->messages.empty()));
    connect(go, &QPushButton::clicked, this, &ExportSheet::start);
    buttons->addWidget(go);
    // The tour's card sits right on the buttons, its pointer on Export.
    auto* foot = new QVBoxLayout;
    foot->setSpacing(0);
    if (QWidget* tourCard = TourCards::exportSheetRow(model_, layout_)) foot->addWidget(tourCard);
    foot->addLayout(buttons);
    column->addLayout(foot);
    return page;
}

QWidget* ExportSheet::previewBox() {
    auto* box = new QFrame;
    box->setObjectName("previewBox");
    box->setStyleSheet("#previewBox { border-radius: 10px; background: palette(alternate-base); }");
    auto* layout = row();
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(14);
    box->setLayout(layout);
    const auto& thread = model_.thread();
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
    QString messages = tr("%1 messages").arg(ExportTexts::grouped(int64_t(thread->messages.size())));
    if (const auto first = thread->firstDate(), last = thread->lastDate(); first && last)
        messages += " · " + ScreenFormats::current().mediumSpan(*first, *last);
    auto* messagesLine = (new Label(messages, Label::Style::callout, Label::Tone::secondary))->wrapping(440);
    messagesLine->setObjectName("previewMessages");
    text->addWidget(messagesLine);
    const QString contents = contentsLine(*thread, format_);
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
    std::string zoneName = timeZone.localizedName(TimeZone::NameStyle::generic, model_.words().locale, today)
                               .value_or(timeZone.genericName(model_.words().locale).value_or(""));
    if (zoneName.empty()) {
        zoneName = model_.timeZone().identifier();
        std::replace(zoneName.begin(), zoneName.end(), '_', ' ');
    }
    QString zone = PlainText::fromUtf8(zoneName);
    if (model_.words().language == ExportLanguage::pt && !zone.isEmpty()) zone[0] = zone[0].toLower();
    auto* you = (new Label(tr("You appear as “%1” · times in %2 · %3 paper.")
                               .arg(PlainText::fromUtf8(model_.meName()), zone, paperName()),
                           Label::Style::callout, Label::Tone::secondary))
                    ->wrapping(440);
    you->setTextFormat(Qt::PlainText);
    you->setObjectName("previewSettings");
    settings->addWidget(you);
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
    connect(change, &QPushButton::clicked, this, [] {
        for (QAction* action : QApplication::activeWindow() ? QApplication::activeWindow()->findChildren<QAction*>()
                                                            : QList<QAction*>())
            if (action->objectName() == "settings") {
                action->trigger();
                return;
            }
    });
    settings->addWidget(change, 0, Qt::AlignLeft);
    text->addWidget(settingsBlock);
    layout->addLayout(text, 1);
    return box;
}

void ExportSheet::refreshPreview() {
    const auto& thread = model_.thread();
    if (phase_.kind != Phase::Kind::choose || !batch().empty() || !thread || !figures_) return;
    const QString key = previewKey();
    const auto current = preview_->current(key);
    const QString symbol = format_ == ExportFormat::pdf ? "doc.richtext" : format_ == ExportFormat::html ? "globe" : "tablecells";
    if (auto* thumb = qobject_cast<PageThumb*>(thumbnail_.data()))
        thumb->show(current ? current->thumbnail : QImage(), symbol);
    if (current) {
        QString size = PlainText::fromUtf8(Formats::bytes(current->bytes, model_.words()));
        if (current->estimate) size = "≈ " + size;
        figures_->setText(current->pages ? ExportTexts::pagesText(*current->pages) + " · " + size : size);
    } else {
        figures_->setText(tr("Measuring the file…"));
    }
    // The same inputs measured again only when nothing is stored for them.
    if (!current || key != lastScheduled_) {
        lastScheduled_ = key;
        preview_->schedule(key, thread, options(layout_, layout_ == ExportLayout::book ? typedTitle() : std::nullopt,
                                                chosenCover()),
                           format_);
    }
}

QWidget* ExportSheet::batchSummary() {
    auto* box = new QWidget;
    box->setObjectName("batchSummary");
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    const auto conversations = batch();
    int64_t total = 0;
    for (const auto& conversation : conversations) total += conversation.messageCount;
    auto* first = new Label(tr("%1 messages · one file for each conversation").arg(ExportTexts::grouped(total)),
                            Label::Style::callout, Label::Tone::secondary);
    first->setObjectName("batchMessages");
    column->addWidget(first);
    std::vector<std::string> items;
    for (size_t i = 0; i < conversations.size() && i < 6; ++i)
        items.push_back(conversations[i].title(model_.words()));
    if (conversations.size() >= 7)
        items.push_back(PlainText::toUtf8(tr("%1 more").arg(conversations.size() - 6)));
    auto* names = (new Label({}, Label::Style::callout, Label::Tone::secondary))->wrapping(552);
    names->setTextFormat(Qt::PlainText);
    names->setText(PlainText::fromUtf8(model_.words().list(items)));
    names->setObjectName("batchNames");
    column->addWidget(names);
    return box;
}

QWidget* ExportSheet::workingPage() {
    auto* page = new QWidget;
    page->setObjectName("workingPage");
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(14);
    column->addWidget(new Label(tr("Exporting…"), Label::Style::title2));
    auto* bar = new QProgressBar;
    bar->setObjectName("exportProgress");
    bar->setRange(0, 1000);
    bar->setTextVisible(false);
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

QWidget* ExportSheet::donePage(const Exported& result) {
    auto* page = new QWidget;
    page->setObjectName("donePage");
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(14);
    const std::string lastLayout = AppDefaults::store().string(Keys::lastLayout);
    auto* headRow = row();
    headRow->setSpacing(8);
    auto* mark = new QLabel;
    mark->setPixmap(tinted(Icons::symbol("checkmark.circle.fill"), 22, QColor(52, 168, 83)));
    headRow->addWidget(mark, 0, Qt::AlignTop);
    auto* headline = (new Label(ExportTexts::headline(result), Label::Style::title2))->wrapping(520);
    headline->setObjectName("headline");
    headRow->addWidget(headline, 1);
    column->addLayout(headRow);
    if (const auto next = ExportTexts::nextStep(result, lastLayout)) {
        auto* label = (new Label(*next, Label::Style::title3, Label::Tone::secondary))->wrapping(552);
        label->setObjectName("nextStep");
        column->addWidget(label);
    }
    if (const auto skipped = ExportTexts::skippedLine(result)) {
        auto* label = (new Label(*skipped, Label::Style::body, Label::Tone::secondary))->wrapping(552);
        label->setObjectName("skipped");
        column->addWidget(label);
    }
    const std::filesystem::path item = ExportTexts::item(result);
    const QString itemPath = QString::fromStdString(item.string());
    auto* itemRow = row();
    itemRow->setSpacing(10);
    auto* icon = new QLabel;
    QIcon itemIcon = QFileIconProvider().icon(QFileInfo(itemPath));
    if (itemIcon.isNull() || itemIcon.availableSizes().isEmpty()) itemIcon = Icons::symbol(formatSymbol(result));
    icon->setPixmap(itemIcon.pixmap(40, 40));
    itemRow->addWidget(icon, 0, Qt::AlignTop);
    auto* names = new QVBoxLayout;
    names->setSpacing(3);
    auto* name = (new Label({}, Label::Style::headline))->wrapping(500);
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
    const QString url = QString::fromStdString(result.url.string());
    const bool batchResult = ExportTexts::isBatch(result);
    auto* show = new QPushButton(tr("Show in Files"));
    show->setObjectName("showInFiles");
    show->setAutoDefault(false);
    connect(show, &QPushButton::clicked, this, [url] { Workspace::reveal(url); });
    buttons->addWidget(show);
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

QWidget* ExportSheet::failedPage(const QString& message) {
    auto* page = new QWidget;
    page->setObjectName("failedPage");
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(14);
    auto* headRow = row();
    headRow->setSpacing(8);
    auto* mark = new QLabel;
    mark->setPixmap(Icons::symbol("exclamationmark.triangle.fill").pixmap(22, 22));
    headRow->addWidget(mark);
    headRow->addWidget(new Label(tr("The export didn't finish"), Label::Style::title2), 1);
    column->addLayout(headRow);
    auto* text = (new Label({}, Label::Style::body, Label::Tone::secondary))->wrapping(552);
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

QString ExportSheet::picturesLine(const MessageThread& thread, ExportFormat format) {
    int64_t all = 0;
    int64_t pictures = 0;
    for (const auto& message : thread.messages)
        for (const auto& attachment : message.attachments) {
            ++all;
            if (attachment.isAvailable &&
                (attachment.kind == AttachmentKind::image || attachment.kind == AttachmentKind::video))
                ++pictures;
        }
    if (all == 0) return {};
    using ExportTexts::grouped;
    switch (format) {
    case ExportFormat::pdf:
        if (pictures > 0 && all - pictures > 0)
            return tr("%1 photos and videos inside the PDF, next to their messages; %2 other files listed by name.")
                .arg(grouped(pictures), grouped(all - pictures));
        if (pictures > 0) return tr("%1 photos and videos inside the PDF, next to their messages.").arg(grouped(pictures));
        return tr("%1 files listed by name.").arg(grouped(all));
    case ExportFormat::html: return tr("%1 photos and files in a folder next to the page.").arg(grouped(all));
    case ExportFormat::csv: return tr("Photos and files listed by name: a spreadsheet holds no pictures.");
    }
    return {};
}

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

std::function<void(double)> ExportSheet::progressFor(const std::shared_ptr<StopFlag>& flag) {
    // The worker only stores the latest fraction; the sheet's tick shows it.
    auto latest = std::make_shared<std::atomic<double>>(-1.0);
    progressTick_.disconnect();
    connect(&progressTick_, &QTimer::timeout, this, [this, latest, flag] {
        const double fraction = latest->exchange(-1.0);
        if (fraction < 0 || flag != stopFlag_ || phase_.kind != Phase::Kind::working) return;
        setPhase(Phase::working(fraction));
    });
    progressTick_.start();
    return [latest](double fraction) { latest->store(fraction); };
}

void ExportSheet::start() {
    if (phase_.kind != Phase::Kind::choose) return;
    if (model_.isSample()) {  // the tour shows its own pages; nothing is saved
        if (auto* tour = qobject_cast<Tour*>(model_.tour())) tour->export_(layout_, typedTitle(), chosenCover());
        return;
    }
    stopFlag_ = std::make_shared<StopFlag>();
    const auto conversations = batch();
    if (!conversations.empty()) {
        const auto folder = services_.chooseDestination(this, format_, true, int(conversations.size()), {});
        if (!folder || folder->empty()) return;
        AppDefaults::store().setValue(Keys::lastLayout, QString::fromUtf8(layout_.raw().data(), int(layout_.raw().size())));
        setPhase(Phase::working(0));
        runBatch(conversations, *folder);
        return;
    }
    const auto thread = model_.thread();
    if (!thread) return;
    const QString suggested = PlainText::fromUtf8(
        ExportNames::suggestedName(*thread, format_, model_.timeZone(), model_.words()));
    const auto to = services_.chooseDestination(this, format_, false, 0, suggested);
    if (!to || to->empty()) return;
    AppDefaults::store().setValue(Keys::lastLayout, QString::fromUtf8(layout_.raw().data(), int(layout_.raw().size())));
    setPhase(Phase::working(0));
    runSingle(thread, options(layout_, typedTitle(), chosenCover()), *to);
}

void ExportSheet::runSingle(std::shared_ptr<const MessageThread> thread, ExportOptions options,
                            std::filesystem::path to) {
    const auto flag = stopFlag_;
    const auto progress = progressFor(flag);
    QPointer<ExportSheet> self(this);
    auto write = services_.write;
    const ExportFormat format = format_;
    QThreadPool::globalInstance()->start([self, flag, progress, write, format, thread, options, to] {
        std::optional<Exported> result;
        std::optional<QString> failure;
        bool stopped = false;
        try {
            if (format == ExportFormat::html && !clearForHtml(to))
                failure = tr("Something that is not an earlier export is in the way at that place and could not be "
                             "moved to the trash.");
            else
                result = write(*thread, format, options, to, ExportJob::Run{flag->callback(), progress});
        } catch (const std::exception& error) {
            if (ExportFiles::isStop(error))
                stopped = true;
            else
                failure = ExportTexts::failureText(error);
        }
        QMetaObject::invokeMethod(
            qApp,
            [self, flag, result, failure, stopped] {
                if (self) self->finish(flag, result, failure, stopped || (result && flag->isSet()));
            },
            Qt::QueuedConnection);
    });
}

void ExportSheet::runBatch(std::vector<Conversation> conversations, std::filesystem::path folder) {
    const auto flag = stopFlag_;
    const auto library = model_.library();
    if (!library) {
        finish(flag, std::nullopt, ExportTexts::failureText(ExportJob::NoLibrary{}), false);
        return;
    }
    const auto progress = progressFor(flag);
    ExportJob::Batch batch{format_, options(layout_, {}, {}), model_.dateRange(), model_.timeZone(),
                           model_.words(), folder};
    QPointer<ExportSheet> self(this);
    auto exportBatch = services_.exportBatch;
    model_.queue().send([self, flag, progress, exportBatch, library, conversations, batch] {
        std::optional<Exported> result;
        std::optional<QString> failure;
        bool stopped = false;
        try {
            result = exportBatch(*library, conversations, batch, ExportJob::Run{flag->callback(), progress});
        } catch (const std::exception& error) {
            if (ExportFiles::isStop(error))
                stopped = true;
            else
                failure = ExportTexts::failureText(error);
        }
        QMetaObject::invokeMethod(
            qApp, [self, flag, result, failure, stopped] { if (self) self->finish(flag, result, failure, stopped); },
            Qt::QueuedConnection);
    });
}

void ExportSheet::finish(const std::shared_ptr<StopFlag>& flag, std::optional<Exported> result,
                         std::optional<QString> failure, bool stopped) {
    // A run that is no longer the sheet's own (a newer one started) changes nothing.
    if (flag != stopFlag_) return;
    progressTick_.stop();
    if (stopped) setPhase(Phase::choose());
    else if (result) setPhase(Phase::done(*result));
    else setPhase(Phase::failed(failure.value_or(QString())));
}

void ExportSheet::cancel() {
    stopFlag_->set();
    setPhase(Phase::choose());
}

void ExportSheet::tryAgain() { setPhase(Phase::choose()); }

}  // namespace quirewell
