/*
 * Runs the tour through its sample, export, pages and yours steps, on a generated conversation in
 * a folder of its own. start makes the folder and has a job fill it, generated opens a model on
 * it, and export_ leads to show, which has another job render a layout's pages or takes them from
 * cache_. Jobs report back through link_ with the generation they began in; cleanUp raises
 * generation_, so late results are dropped. finale, end and a new start all pass through cleanUp,
 * and the changed signal tells listeners to read the state again.
 */
#include "Quirewell/tour/Tour.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QPointer>
#include <QTimer>

#include "Quirewell/shared/Translations.h"
#include "Quirewell/model/AppDefaults.h"
#include "Quirewell/model/AppModel.h"
#include "Quirewell/model/Jobs.h"
#include "Quirewell/model/SettingsReaders.h"
#include "Quirewell/model/StoreSettingsAccess.h"
#include "Quirewell/tour/TourCards.h"
#include "Quirewell/tour/TourFolder.h"
#include "core/pdf/ExportJob.h"
#include "core/settings/FirstRun.h"
#include "fixtures/SampleConversation.h"

namespace quirewell {

namespace fs = std::filesystem;

namespace {

// A QPointer, so current() gives null once the tour is destroyed instead of a dangling pointer.
// The tour built last takes the place.
QPointer<Tour>& currentTour() {
    static QPointer<Tour> tour;
    return tour;
}

std::optional<bool>& firstRunDecision() {
    static std::optional<bool> due;
    return due;
}

Date now() { return Date::fromUnixMilliseconds(QDateTime::currentMSecsSinceEpoch()); }

// How long the end of the process waits for a run's work to finish.
constexpr std::chrono::milliseconds exitWait{5000};

// Off the main thread: the sample's PDF into the run folder, then its first pages.
Tour::Rendered renderSample(const MessageThread& thread, const ExportOptions& options, const fs::path& file) {
    try {
        AppModel::writeScratchPDF(thread, options, file);  // a file of the run, gone with it
    } catch (const std::exception&) {
        return {};
    }
    return TourPage::read(file);
}

}  // namespace

Tour::Tour(QObject* parent, Services services)
    : QObject(parent), services_(std::move(services)), link_(ResultLink<Tour>::make(this)) {
    if (!services_.generate)
        services_.generate = [](const fs::path& folder, ExportLanguage language, Date end, const std::string& zone) {
            SampleConversation::makeInEmpty(folder, language, end, zone);
        };
    currentTour() = this;
    // Quitting during a tour takes its folder along; a job still writing into
    // one removes it when it returns.
    if (QCoreApplication* application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, this, [this] {
            cleanUp();
            TourFolder::endAllAndWait(exitWait);
        });
}

Tour::~Tour() {
    // Jobs hold copies of link_ and may finish after the tour is gone, so it is cut first. The
    // watchers are disconnected by hand because a SampleKeeper can keep the model alive and
    // signalling beyond this point.
    link_->cut();
    for (const QMetaObject::Connection& watcher : watchers_) disconnect(watcher);
    sample_.reset();
    if (folder_) folder_->end();
}

Tour* Tour::current() { return currentTour().data(); }

std::optional<Tour::Step> Tour::stepFromRaw(int raw) {
    if (raw < 1 || raw > count) return std::nullopt;
    return static_cast<Step>(raw);
}

bool Tour::firstRun() {
    std::optional<bool>& due = firstRunDecision();
    // Worked out once and remembered: start marks the tour as seen, and reading the settings again
    // after that could give another answer. A value from decideFirstRun is used without reading
    // them.
    if (!due) {
        StoreSettingsAccess settings(AppDefaults::store());
        due = FirstRun::shouldShowTour(settings);
    }
    return *due;
}

void Tour::decideFirstRun(bool due) { firstRunDecision() = due; }

void Tour::setStep(std::optional<Step> step) {
    if (step_ == step) return;
    step_ = step;
    emit changed();
}

AppModel* Tour::activeSample() const {
    if (step_ == Step::sample || step_ == Step::export_ || step_ == Step::pages) return sample_.get();
    return nullptr;
}

bool Tour::shownFailed() const {
    // No entry means the layout is still rendering or was not asked for; an entry without pages
    // means its render came back with nothing.
    const auto found = cache_.find(shown_);
    return found != cache_.end() && found->second.pages.empty();
}

std::optional<fs::path> Tour::folder() const {
    if (!folder_) return std::nullopt;
    return folder_->path();
}

void Tour::start() {
    StoreSettingsAccess settings(AppDefaults::store());
    FirstRun::markSeen(settings);
    // A tour still running is taken down first. cleanUp ends and drops folder_, so it has to come
    // before the new folder is made.
    cleanUp();
    const uint64_t generation = ++generation_;
    step_ = Step::sample;
    folder_ = TourFolder::make(services_.temporaryLocation);
    if (!folder_) {
        step_.reset();  // no folder for the sample: the tour ends silently
        emit changed();
        return;
    }
    const ExportLanguage language =
        ExportLanguage::fromRaw(Translations::language().toStdString()).value_or(ExportLanguage::en);
    // The job works on copies and does not touch the tour from its own thread. Its Busy holds the
    // folder while generate writes and is let go before the post, so this job no longer holds the
    // folder when its result arrives.
    Jobs::start(
        [generate = services_.generate, path = folder_->path(), language, generation, link = link_,
         busy = std::make_shared<TourFolder::Busy>(folder_)]() mutable {
            bool succeeded = true;
            try {
                generate(path, language, now(), TimeZone::current().identifier());
            } catch (...) {
                succeeded = false;
            }
            busy.reset();
            link->post([generation, succeeded](Tour& tour) { tour.generated(generation, succeeded); });
        });
    emit changed();
}

void Tour::generated(uint64_t generation, bool succeeded) {
    // A restart or an end since the job began has raised generation_, and this result then belongs
    // to a folder already given up.
    if (generation != generation_ || !step_ || !folder_) return;
    if (!succeeded) return end();
    sample_ = AppModel::makeSample(folder_->path(), this, {.language = Translations::language().toStdString()});
    watchSample();
    emit changed();
}

void Tour::watchSample() {
    AppModel* sample = sample_.get();
    watchers_.push_back(connect(sample, &AppModel::changed, this, &Tour::changed));
    // Opening the export sheet in the sample moves the tour on by itself; closing it again does
    // not move it back.
    watchers_.push_back(connect(sample, &AppModel::showExportChanged, this, [this, sample] {
        if (sample->showExport() && step_ == Step::sample) setStep(Step::export_);
    }));
}

void Tour::next() {
    switch (step_.value_or(Step::yours)) {
    case Step::sample: return setStep(Step::export_);
    case Step::export_: return export_(ExportLayout::book, std::nullopt, std::nullopt);
    case Step::pages: return finale();
    case Step::yours: return end();
    }
}

QWidget* Tour::exportSheetCard(AppModel& model, ExportLayout layout) {
    return TourCards::exportSheetRow(model, layout);
}

void Tour::export_(ExportLayout layout, std::optional<std::string> title, std::optional<std::string> cover) {
    if (!sample_ || !sample_->thread()) return;
    bookTitle_ = std::move(title);
    coverPhoto_ = std::move(cover);
    sample_->setShowExport(false);
    // Set without setStep, as each path through show emits changed; listeners get the step and the
    // pages in one notice.
    step_ = Step::pages;
    show(layout);
}

void Tour::show(ExportLayout layout) {
    shown_ = layout;
    if (const auto cached = cache_.find(layout); cached != cache_.end()) return publish(cached->second);
    if (!sample_ || !sample_->thread() || !folder_) {
        emit changed();
        return;
    }
    pages_.clear();
    pageCount_ = 0;
    const ExportOptions options = sample_->options(layout, bookTitle_, coverPhoto_, now());
    const fs::path file = folder_->path() / ("Tour-" + std::string(layout.raw()) + ".pdf");
    ++rendersStarted_;
    Jobs::start(
        [thread = sample_->thread(), options, file, layout, generation = generation_, link = link_,
         busy = std::make_shared<TourFolder::Busy>(folder_)]() mutable {
            Rendered result = renderSample(*thread, options, file);
            busy.reset();
            link->post([generation, layout, result = std::move(result)](Tour& tour) mutable {
                tour.rendered(generation, layout, std::move(result));
            });
        });
    emit changed();
}

void Tour::rendered(uint64_t generation, ExportLayout layout, Rendered result) {
    if (generation != generation_) return;
    cache_[layout] = std::move(result);
    // Another layout may have been chosen meanwhile: the result is then only cached, and show
    // finds it there later.
    if (shown_ == layout) publish(cache_[layout]);
}

void Tour::publish(const Rendered& result) {
    pages_ = result.pages;
    pageCount_ = result.total;
    emit changed();
}

void Tour::finale() {
    cleanUp();
    const std::shared_ptr<AppModel> main = AppModel::current();
    using Kind = AppModel::State::Kind;
    // The last step needs a main model in one of these three states; with no model or another
    // state the tour closes here.
    const bool yours = main && (main->state().kind == Kind::loading || main->state().kind == Kind::noAccess ||
                                main->state().kind == Kind::ready);
    setStep(yours ? std::optional(Step::yours) : std::nullopt);
}

void Tour::cleanUp() {
    ++generation_;
    // The watchers go before setShowExport, whose signals would otherwise come back into a tour
    // half taken down.
    for (const QMetaObject::Connection& watcher : watchers_) disconnect(watcher);
    watchers_.clear();
    if (sample_) sample_->setShowExport(false);
    releaseSample();
    cache_.clear();
    pages_.clear();
    pageCount_ = 0;
    shown_ = ExportLayout::book;
    bookTitle_.reset();
    coverPhoto_.reset();
    if (folder_) {
        folder_->end();
        folder_.reset();
    }
    emit changed();
}

namespace {

// Holds a sample's model as the last child of what refers to it, so the model
// goes after everything else that object owns.
class SampleKeeper : public QObject {
public:
    SampleKeeper(std::shared_ptr<AppModel> model, QObject& holder) : QObject(&holder), model_(std::move(model)) {}

private:
    std::shared_ptr<AppModel> model_;
};

}  // namespace

void Tour::keepSampleFor(QObject& holder) const {
    // The holder owns the keeper as its child, so nothing here deletes it; without a sample the
    // call does nothing.
    if (sample_) new SampleKeeper(sample_, holder);
}

// The tour's own hold on the sample ends once the events of this change are
// handled; the window's screens keep theirs (keepSampleFor) until they are
// destroyed. The posted call holds no model: one freed while the application
// itself is torn down would wait for ever on the lock of the very event list
// being cleared.
void Tour::releaseSample() {
    if (!sample_) return;
    // A list, so a sample released by a second cleanUp before the timer runs is kept alongside the
    // first.
    released_.push_back(std::move(sample_));
    sample_.reset();
    QTimer::singleShot(0, this, [this] { released_.clear(); });
}

void Tour::end() {
    // The step is cleared first, so the changed signal from cleanUp already finds no step.
    step_.reset();
    cleanUp();
}

void Tour::cleanUpBeforeExit() {
    // The wait follows even without a tour, since jobs of an earlier one may still be writing;
    // exitWait gives them 5 seconds.
    if (Tour* tour = current()) tour->cleanUp();
    TourFolder::endAllAndWait(exitWait);
}

}  // namespace quirewell
