#pragma once
// ExportSheet: the window-modal sheet that exports the open conversation, or a
// batch of selected ones: the choices with their live preview, the progress of
// a running export, and the result or failure page. It keeps only its own
// view state and reads the model.
//
// Main thread only. Every export is started through the model (ExportRun.h),
// which runs it off the main thread and owns its stop; an ending or a
// progress report is applied only while its run is still the sheet's current
// one, so an old run never overwrites a newer start. Progress is shown at most
// about 30 times a second. Closing the sheet while a run is under way stops
// it; a failure it still ends with is told by the window (tellLateFailure).
//
// The pages are built in their own files: ExportSheetChoices.cpp (the
// choices), ExportSheetPreview.cpp (the preview box), ExportSheetResults.cpp
// (working, done and failed).

#include <QDialog>
#include <QPointer>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "Quirewell/model/ExportRun.h"
#include "Quirewell/sheets/CoverChoices.h"
#include "core/base/Control.h"
#include "core/export/ExportOptions.h"
#include "core/pdf/ExportJob.h"

class QButtonGroup;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace quirewell {

class AppModel;
class CoverRow;
class ExportPreview;
class Label;

class ExportSheet : public QDialog {
    Q_OBJECT
public:
    using Exported = ExportJob::Exported;

    struct Phase {
        enum class Kind { choose, working, done, failed };
        Kind kind = Kind::choose;
        double fraction = 0;             // working
        std::optional<Exported> result;  // done
        QString message;                 // failed
        static Phase choose() { return {}; }
        static Phase working(double fraction) { return {Kind::working, fraction, {}, {}}; }
        static Phase done(Exported result) { return {Kind::done, 0, std::move(result), {}}; }
        static Phase failed(QString message) { return {Kind::failed, 0, {}, std::move(message)}; }
    };

    // What the sheet reaches outside itself; tests replace parts of it (the
    // writers are the model's: AppModelServices).
    struct Services {
        // A destination for the format, or none when the panel is cancelled.
        std::function<std::optional<std::filesystem::path>(QWidget* parent, ExportFormat format, bool batch,
                                                           int batchSize, const QString& suggestedName)>
            chooseDestination;
        std::function<Date()> now;
        static Services standard();
    };

    // Set by the snapshot harness before a sheet is shown.
    static std::optional<Phase> snapshotPhase;
    static std::optional<ExportLayout> snapshotLayout;

    ExportSheet(AppModel& model, QWidget* parent, Services services = Services::standard());
    ~ExportSheet() override;

    const Phase& phase() const { return phase_; }
    ExportLayout layout() const { return layout_; }
    ExportFormat format() const { return format_; }
    const QString& bookTitle() const { return bookTitle_; }
    std::vector<Conversation> batch() const;

    void pick(ExportLayout layout);
    void setFormat(ExportFormat format);
    void setBookTitle(const QString& title);
    // A grid tile was clicked: none is the no-photo tile.
    void pickCover(std::optional<CoverChoice> choice);
    void start();
    void cancel();
    void tryAgain();
    void setPhase(Phase phase);
    // Closing is Cancel: a run under way stops.
    void done(int result) override;
    // A run ended in a failure after its sheet had closed: said over the window.
    static void tellLateFailure(QWidget* window, const ExportResult& result);

    // Derived values.
    QString title() const;
    std::optional<std::string> typedTitle() const;
    std::optional<std::string> chosenCover() const;
    const CoverState& cover() const { return cover_; }
    CoverRow* coverRow() const;
    QString paperName() const;
    QString previewKey() const;
    ExportOptions options(ExportLayout layout, std::optional<std::string> title,
                          std::optional<std::string> cover) const;
    static QString picturesLine(const MessageThread& thread, ExportFormat format);
    static QString contentsLine(const MessageThread& thread, ExportFormat format);
    ExportPreview& preview() const { return *preview_; }
    QWidget* page() const;

signals:
    void phaseChanged();

private:
    static constexpr int sheetWidth = 600;

    void showing();
    void rebuild();
    QWidget* choosePage();
    QWidget* workingPage();
    QWidget* donePage(const Exported& result);
    QWidget* failedPage(const QString& message);
    QWidget* previewBox();
    QWidget* batchSummary();
    QWidget* layoutCards();
    void refreshPreview();
    // The pictures on offer and the automatic photo follow the cover key.
    void followCoverKey();
    void loadCoverChoices();
    void findAutoCover();
    void follow(std::shared_ptr<ExportRun> run);
    void finish(const ExportRun& run);
    void showProgress();
    void openSettings();

    AppModel& model_;
    Services services_;
    ExportLayout layout_ = ExportLayout::book;
    ExportFormat format_ = ExportFormat::pdf;
    Phase phase_;
    QString bookTitle_;
    CoverState cover_;
    QString coverKey_;
    std::shared_ptr<StopFlag> coverSearch_;
    std::shared_ptr<ExportRun> run_;
    ExportPreview* preview_;
    QVBoxLayout* body_;
    QWidget* page_ = nullptr;
    // The choose page's live parts.
    QPointer<Label> figures_;
    QPointer<QWidget> thumbnail_;
    QPointer<QProgressBar> progress_;
    QPointer<CoverRow> coverRow_;
    QTimer progressTick_;
    QString lastScheduled_;
};

}  // namespace quirewell
