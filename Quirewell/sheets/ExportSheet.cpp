/*
 * Runs the export dialog as a set of phases: choosing, working, done and failed, each with a page
 * that rebuild() creates. While choosing, changes of layout, format, title or cover refresh a
 * preview that is looked up by a key made from those inputs. start() asks for a destination, gets
 * a run from the model and hands it to follow(); the run's end comes back through finish(), which
 * picks the next phase. Phase changes go through setPhase(), so that page and phase stay in step.
 * The cover state lives here and outlasts the pages, while the cover row showing it is built anew.
 */
#include "Quirewell/sheets/ExportSheet.h"

#include <QDateTime>
#include <QProgressBar>

#include "Quirewell/model/AppDefaults.h"
#include "Quirewell/model/AppModel.h"
#include "Quirewell/model/SampleTour.h"
#include "Quirewell/model/SettingsReaders.h"
#include "Quirewell/shared/Appearance.h"
#include "Quirewell/shared/Label.h"
#include "Quirewell/shared/PlainText.h"
#include "Quirewell/sheets/CoverRow.h"
#include "Quirewell/sheets/ExportPanel.h"
#include "Quirewell/sheets/ExportPreview.h"
#include "Quirewell/sheets/ExportTexts.h"
#include "Quirewell/sheets/SheetPages.h"
#include "core/export/ExportNames.h"
#include "core/export/Paper.h"
#include "core/pdf/PDFRenderer.h"

namespace quirewell {

namespace Keys = SettingsReaders::Keys;

// When set, these replace the phase and layout a new sheet starts with; showing() applies them
// after the sample's or the remembered layout.
std::optional<ExportSheet::Phase> ExportSheet::snapshotPhase;
std::optional<ExportLayout> ExportSheet::snapshotLayout;

namespace {

constexpr int progressIntervalMilliseconds = 33;

}  // namespace

// The destination dialog and the clock are plain functions, so a caller can pass others to the
// constructor and run the sheet without a file dialog or with a fixed time.
ExportSheet::Services ExportSheet::Services::standard() {
    Services services;
    services.chooseDestination = ExportPanel::ask;
    services.now = [] { return Date::fromUnixMilliseconds(QDateTime::currentMSecsSinceEpoch()); };
    return services;
}

ExportSheet::ExportSheet(AppModel& model, QWidget* parent, Services services)
    : QDialog(parent), model_(model), services_(std::move(services)) {
    body_ = SheetPages::setUp(*this, "exportSheet", tr("Export"), sheetWidth);
    preview_ = new ExportPreview(model_, this);
    connect(preview_, &ExportPreview::ready, this, [this](const QString& key) {
        // A measurement that ends after the inputs changed has another key; it stays stored in the
        // preview but does not touch the page.
        if (key == previewKey()) refreshPreview();
    });
    progressTick_.setInterval(progressIntervalMilliseconds);
    connect(&progressTick_, &QTimer::timeout, this, &ExportSheet::showProgress);
    // Needs body_ and preview_ in place, since it ends by building the first page and refreshing
    // the preview.
    showing();
    connect(&model_, &AppModel::threadChanged, this, [this] {
        // The cover choices are brought up to date before the rebuild, so the new page is made
        // from the new conversation's pictures. In other phases the page stays as it is.
        followCoverKey();
        if (phase_.kind == Phase::Kind::choose) rebuild();
    });
    // The pages take their colours when built (style sheets, tinted symbols),
    // so a change of appearance builds the page shown again.
    connect(&Appearance::shared(), &Appearance::changed, this, [this] { rebuild(); });
}

// A sheet destroyed without closing gives up its run as a closed one does;
// its preview and cover search stop.
ExportSheet::~ExportSheet() {
    if (run_ && !run_->result()) run_->abandon();
    if (coverSearch_) coverSearch_->set();
}

// Sets the starting state in order: layout and phase, then title and cover, and last the page that
// shows them. Outside the sample, a stored layout other than "book" means the record layout.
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
    // A thread change that leaves the conversation, loaded range and message count alone ends
    // here, so the cover search already under way is not started again.
    if (key == coverKey_) return;
    coverKey_ = key;
    loadCoverChoices();
    findAutoCover();
}

void ExportSheet::loadCoverChoices() { cover_.load(model_.thread().get()); }

void ExportSheet::findAutoCover() {
    // A newer search, or none, stops this one.
    if (coverSearch_) coverSearch_->set();
    coverSearch_.reset();
    const auto thread = model_.thread();
    if (!thread) {
        cover_.found(std::nullopt);
        return;
    }
    QPointer<ExportSheet> self(this);
    // The search gets options without a title or cover, since it looks for the photo used when the
    // user has chosen none. Its callback may come after the sheet is gone, hence the QPointer, or
    // while a page without a cover row is up, hence the check of coverRow_.
    coverSearch_ = model_.findCoverPhoto(thread, options(ExportLayout::book, {}, {}),
                                         [self](std::optional<Attachment> automatic) {
                                             if (!self) return;
                                             self->cover_.found(automatic);
                                             if (self->coverRow_) self->coverRow_->refresh();
                                             self->refreshPreview();
                                         });
}

void ExportSheet::pickCover(std::optional<CoverChoice> choice) {
    // The pointer refers to this function's own copy and is valid only during the call; null
    // stands for the no-photo tile.
    cover_.pick(choice ? &*choice : nullptr);
    if (coverRow_) coverRow_->refresh();
    refreshPreview();
}

std::vector<Conversation> ExportSheet::batch() const {
    // Fewer than two selected conversations give an empty list, which title() and start() take as
    // a single export of the open thread.
    if (model_.selection().size() < 2) return {};
    return model_.selectedConversations();
}

ExportOptions ExportSheet::options(ExportLayout layout, std::optional<std::string> title,
                                   std::optional<std::string> cover) const {
    return model_.options(layout, std::move(title), std::move(cover), services_.now());
}

void ExportSheet::pick(ExportLayout layout) {
    // Picking the current layout again would otherwise rebuild the page for nothing.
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
    // Refreshes the preview alone; a rebuild would replace the whole page at each change of the
    // title.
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

// Gives a title only when it differs from the one the book would carry anyway. If that is "Trip",
// then "  Trip " and a blank field both give none, while "Trip 2" is returned. Layouts other than
// the book have no typed title.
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
    // A missing or unknown stored paper falls back to the one for the current region.
    const Paper paper = Paper::fromRaw(AppDefaults::store().string(Keys::paper)).value_or(Paper::forCurrentRegion());
    return PlainText::fromUtf8(paper.name(model_.words().language.raw()));
}

// Joins the inputs that tell one measurement from another. A new setting that changes the exported
// file has to be added here, or the preview would show stored figures that belong to the old
// setting. A missing title or cover adds an empty part, so typing the book's own title leaves the
// key as it was. Without a thread the key is empty.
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
    // Progress within the working phase moves the bar without a rebuild, which would otherwise
    // replace the page up to 30 times a second. The bar counts in thousandths: a fraction of 0.425
    // becomes 425.
    if (wasWorking && sameKind && progress_) {
        progress_->setValue(int(phase_.fraction * 1000));
    } else {
        rebuild();
    }
    emit phaseChanged();
}

void ExportSheet::rebuild() {
    // These point into the page about to be replaced. They are cleared first so that a late cover
    // or preview callback finds null instead of a widget that is gone; a page that has such parts
    // sets them again.
    coverRow_ = nullptr;
    figures_ = nullptr;
    thumbnail_ = nullptr;
    QWidget* next = nullptr;
    switch (phase_.kind) {
    case Phase::Kind::choose: next = choosePage(); break;
    case Phase::Kind::working: next = workingPage(); break;
    // A done phase must carry its result, as it is dereferenced without a check.
    case Phase::Kind::done: next = donePage(*phase_.result); break;
    case Phase::Kind::failed: next = failedPage(phase_.message); break;
    }
    SheetPages::replace(*body_, page_, next, sheetWidth);
    if (phase_.kind == Phase::Kind::choose) refreshPreview();
}

void ExportSheet::start() {
    if (phase_.kind != Phase::Kind::choose) return;
    if (model_.isSample()) {  // the tour shows its own pages; nothing is saved
        if (auto* tour = dynamic_cast<SampleTour*>(model_.tour())) tour->export_(layout_, typedTitle(), chosenCover());
        return;
    }
    const auto conversations = batch();
    // The destination is asked before anything changes: backing out of the dialog leaves both the
    // phase and the remembered layout untouched.
    if (!conversations.empty()) {
        const auto folder = services_.chooseDestination(this, format_, true, int(conversations.size()), {});
        if (!folder || folder->empty()) return;
        AppDefaults::store().setValue(Keys::lastLayout, QString::fromUtf8(layout_.raw().data(), int(layout_.raw().size())));
        setPhase(Phase::working(0));
        // A batch passes neither title nor cover, because both belong to a single conversation.
        follow(model_.startBatch(conversations, format_, options(layout_, {}, {}), *folder));
        return;
    }
    // This copy shares ownership, so the thread stays alive and the same while the modal dialog
    // keeps the event loop running.
    const auto thread = model_.thread();
    if (!thread) return;
    const QString suggested = PlainText::fromUtf8(
        ExportNames::suggestedName(*thread, format_, model_.timeZone(), model_.words()));
    const auto to = services_.chooseDestination(this, format_, false, 0, suggested);
    if (!to || to->empty()) return;
    AppDefaults::store().setValue(Keys::lastLayout, QString::fromUtf8(layout_.raw().data(), int(layout_.raw().size())));
    setPhase(Phase::working(0));
    follow(model_.startExport(thread, format_, options(layout_, typedTitle(), chosenCover()), *to));
}

void ExportSheet::follow(std::shared_ptr<ExportRun> run) {
    // Signals of an earlier run are cut off before run_ is replaced. The lambda below remembers
    // which run it was made for, and finish() compares that with run_.
    if (run_) disconnect(run_.get(), nullptr, this, nullptr);
    run_ = std::move(run);
    ExportRun* followed = run_.get();
    connect(followed, &ExportRun::finished, this, [this, followed] { finish(*followed); });
    progressTick_.start();
}

// The worker only stores the latest fraction; the sheet's tick shows it.
void ExportSheet::showProgress() {
    // cancel() does not stop the timer, so ticks outside the working phase end here.
    if (!run_ || phase_.kind != Phase::Kind::working) return;
    // When no fraction is returned, the bar stays where it is.
    if (const auto fraction = run_->takeProgress()) setPhase(Phase::working(*fraction));
}

void ExportSheet::finish(const ExportRun& run) {
    // A run that is no longer the sheet's own (a newer one started) changes nothing.
    if (&run != run_.get() || !run.result()) return;
    progressTick_.stop();
    const ExportResult& result = *run.result();
    // Stopping is looked at first and leads back to the choices, not to the failure page. A result
    // that was neither stopped nor exported counts as failed.
    if (result.stopped) setPhase(Phase::choose());
    else if (result.exported) setPhase(Phase::done(*result.exported));
    else setPhase(Phase::failed(ExportTexts::failureText(result)));
}

void ExportSheet::cancel() {
    // Asks the run to stop and shows the choices at once, without waiting for its finished signal.
    if (run_) run_->stop();
    setPhase(Phase::choose());
}

// QDialog's accept() and reject() both end in done(), so closing by button or Escape gives up an
// unfinished run here. A run that already has its result is left alone.
void ExportSheet::done(int result) {
    if (run_ && !run_->result()) run_->abandon();
    QDialog::done(result);
}

void ExportSheet::openSettings() { SheetPages::runCommand(*this, "settings"); }

// Only the phase changes, so layout, format, title and cover are still as the user left them.
void ExportSheet::tryAgain() { setPhase(Phase::choose()); }

}  // namespace quirewell
