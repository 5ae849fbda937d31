#pragma once
// Tour: the guided tour. It writes a small sample library into a private
// temporary folder, opens it as a second AppModel, and walks four steps: the
// sample conversation, its export sheet, the pages of its PDF export, and the
// person's own screen. One per process, made with the application.
//
// Main thread only. The sample is written by one job on the global thread
// pool, each layout's pages by another; their results are used only while the
// generation they started under is current. Every field change is announced
// by changed(), as is every change of the sample model.

#include <QMetaObject>
#include <QObject>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Quirewell/model/ResultLink.h"
#include "Quirewell/model/SampleTour.h"
#include "Quirewell/tour/TourPage.h"
#include "Quirewell/tour/TourProbe.h"
#include "core/base/Date.h"
#include "core/export/ExportOptions.h"

namespace quirewell {

class AppModel;
class TourFolder;

// What the tour reaches outside itself; tests replace it.
struct TourServices {
    // Writes the sample library into the empty folder; throws when it cannot.
    std::function<void(const std::filesystem::path& folder, ExportLanguage language, Date end,
                       const std::string& timeZoneID)>
        generate;
    // Where the run folders are made; the user's temporary location when none.
    std::optional<std::filesystem::path> temporaryLocation;
};

class Tour : public QObject, public SampleTour {
    Q_OBJECT
public:
    // The raw value is the number on the step's card.
    enum class Step { sample = 1, export_ = 2, pages = 3, yours = 4 };
    static constexpr std::array<Step, 4> steps{Step::sample, Step::export_, Step::pages, Step::yours};
    static constexpr int count = 4;
    static int raw(Step step) { return static_cast<int>(step); }
    static std::optional<Step> stepFromRaw(int raw);

    // A finished render of one layout; a failed one has no pages and total 0.
    using Rendered = TourPages;

    using Services = TourServices;

    explicit Tour(QObject* parent = nullptr, Services services = {});
    // A run's folder never outlives its tour.
    ~Tour() override;

    // The tour made last, while it exists.
    static Tour* current();
    // Whether the tour is due on this launch: decided at the first read from
    // the app's settings, before anything is written, and kept.
    static bool firstRun();
    // Fixes the decision before its first read (test programs).
    static void decideFirstRun(bool due);

    std::optional<Step> step() const { return step_; }
    void setStep(std::optional<Step> step);
    // The sample model, from a finished generation to the next cleanUp().
    AppModel* sample() const { return sample_.get(); }
    // The sample while the step is sample, export or pages; the window and the
    // menus act on it instead of the main model.
    AppModel* activeSample() const;
    // The sample's model lives at least as long as `holder`: a screen or sheet
    // made for the sample refers to it until the window has destroyed it, which
    // can be well after the tour has let the sample go.
    void keepSampleFor(QObject& holder) const;
    ExportLayout shown() const { return shown_; }
    const std::vector<TourPage>& pages() const { return pages_; }
    int pageCount() const { return pageCount_; }
    // The shown layout's render finished without pages.
    bool shownFailed() const;
    bool isCached(ExportLayout layout) const { return cache_.count(layout) > 0; }
    std::optional<std::filesystem::path> folder() const;
    const std::optional<std::string>& bookTitle() const { return bookTitle_; }
    const std::optional<std::string>& coverPhoto() const { return coverPhoto_; }
    uint64_t generation() const { return generation_; }
    // Page renders started over the tour's life.
    int rendersStarted() const { return rendersStarted_; }
    bool autoStarted() const { return autoStarted_; }
    void setAutoStarted() { autoStarted_ = true; }

    // Begins the tour, or begins it again from step 1.
    void start();
    // The Next action of the current step.
    void next();
    // The sample's export sheet hands over its choice instead of exporting.
    void export_(ExportLayout layout, std::optional<std::string> title, std::optional<std::string> cover) override;
    QWidget* exportSheetCard(AppModel& model, ExportLayout layout) override;
    // Shows the pages of one layout, from the cache or a new render.
    void show(ExportLayout layout);
    // Ends the pages step: step 4 over the person's own screen, or the end.
    void finale();
    // Drops everything of the current run and removes its folder; the step stays.
    void cleanUp();
    // Skip Tour, Escape and Got it: step none, then cleanUp().
    void end();

    // For an exit that runs no destructors (the self-checks end with _Exit):
    // ends the current tour's run, waits a little for the work still writing
    // into a run folder, and removes every run folder of the process.
    static void cleanUpBeforeExit();

signals:
    void changed();

private:
    void generated(uint64_t generation, bool succeeded);
    void rendered(uint64_t generation, ExportLayout layout, Rendered result);
    void watchSample();
    void publish(const Rendered& result);
    void releaseSample();

    Services services_;
    std::optional<Step> step_;
    std::shared_ptr<AppModel> sample_;
    std::vector<std::shared_ptr<AppModel>> released_;  // until the window has let go of them
    ExportLayout shown_ = ExportLayout::book;
    std::vector<TourPage> pages_;
    int pageCount_ = 0;
    std::shared_ptr<TourFolder> folder_;
    std::optional<std::string> bookTitle_;
    std::optional<std::string> coverPhoto_;
    std::map<ExportLayout, Rendered> cache_;
    std::vector<QMetaObject::Connection> watchers_;
    bool autoStarted_ = false;
    uint64_t generation_ = 0;
    int rendersStarted_ = 0;
    std::shared_ptr<ResultLink<Tour>> link_;
};

}  // namespace quirewell
