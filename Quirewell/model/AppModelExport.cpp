// AppModel: export names and options, single exports and cover searches on
// the jobs pool, batches and verifications on the jobs queue.

#include "Quirewell/model/AppModelExport.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "Quirewell/model/AppDefaults.h"
#include "Quirewell/model/Jobs.h"
#include "Quirewell/model/SettingsReaders.h"
#include "Quirewell/model/WindowServices.h"
#include "core/export/AttachmentMedia.h"
#include "core/export/ExportFiles.h"
#include "core/export/ExportNames.h"
#include "core/pdf/PDFRenderer.h"
#include "core/text/ExportText.h"

namespace quirewell {

namespace {

// Runs an export and says how it ended; nothing escapes.
template <class Work>
ExportResult outcomeOf(Work&& work) {
    ExportResult result;
    try {
        result.exported = work();
    } catch (const std::exception& error) {
        // A stop leaves `error` and `failure` unset, so a receiver can tell three endings apart:
        // `exported` holds a value, `stopped` is true, or `error` carries the message.
        if (ExportFiles::isStop(error)) {
            result.stopped = true;
        } else {
            result.error = error.what();
            // Keeps the exception object itself beside its text, so a receiver can rethrow it and
            // learn its type after this catch block has ended.
            result.failure = std::current_exception();
        }
    }
    return result;
}

// The error_code overloads keep a missing or unreadable path from throwing; either one just gives
// false. A regular file stops at the first test, so an empty file does not count as an empty
// folder.
bool isEmptyFolder(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_directory(path, error) && std::filesystem::is_empty(path, error) && !error;
}

// Qt reports success even when it found no trash folder, having moved the
// item to a path relative to the working folder; such a move is undone.
bool moveToTrash(const std::filesystem::path& item) {
    // Makes the trash folders under the data location before asking Qt to move anything, so a
    // fresh account without them does not fall into the relative-path case below. mkpath is
    // harmless where they already exist.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (!data.isEmpty()) {
        QDir().mkpath(data + "/Trash/files");
        QDir().mkpath(data + "/Trash/info");
    }
    QString inTrash;
    if (!QFile::moveToTrash(QString::fromStdString(item.string()), &inTrash)) return false;
    const QFileInfo moved(inTrash);
    // An absolute path is the mark of a real move. A relative one means the item now sits
    // somewhere under the working folder and has to be fetched back.
    if (moved.isAbsolute()) return true;
    std::error_code error;
    // absoluteFilePath resolves against the working folder, the same base the move used. With
    // working folder /w and an `inTrash` of files/Chat, the item is taken from /w/files/Chat and
    // the note removed below is /w/files/../info/Chat.trashinfo.
    std::filesystem::rename(moved.absoluteFilePath().toStdString(), item, error);
    // Qt's note of the move, and the two folders if it made them (empty ones only).
    const QDir trash = QDir(moved.absolutePath() + "/..");
    QFile::remove(trash.filePath("info/" + moved.fileName() + ".trashinfo"));
    trash.rmdir("info");
    trash.rmdir(moved.absolutePath());
    return false;
}

// Nothing at the destination, an empty folder or an earlier export is the
// core's to replace; anything else goes to the trash, or the export stops here.
void clearHTMLDestination(const std::filesystem::path& destination) {
    std::error_code error;
    // symlink_status looks at the link itself, so a dangling symbolic link still counts as
    // something in the way; plain exists() would follow it and report nothing there.
    if (!std::filesystem::exists(std::filesystem::symlink_status(destination, error))) return;
    if (isEmptyFolder(destination) || ExportFiles::isEarlierExport(destination)) return;
    if (moveToTrash(destination)) return;
    // Thrown before anything is written. On the way through runExport, outcomeOf turns this into
    // the result's `error`, so the translated sentence is the text the receiver gets.
    throw ExportFiles::Failure(
        ExportFiles::Failure::Kind::destinationRefused,
        QCoreApplication::translate("AppModel", "“%1” is in the way and could not be moved to the Trash.")
            .arg(QString::fromStdString(destination.filename().string()))
            .toStdString());
}

// The default writer for runExport, and the body of AppModel::write. Only the HTML format has its
// destination cleared first; for other formats an existing item at `to` is left to
// ExportJob::write.
AppModel::Exported writeWithRun(const MessageThread& thread, ExportFormat format, const ExportOptions& options,
                                const std::filesystem::path& to, const ExportJob::Run& run) {
    if (format == ExportFormat::html) clearHTMLDestination(to);
    return ExportJob::write(thread, format, options, to, AttachmentMedia::shared(), run);
}

}  // namespace

std::string AppModel::fileName(const MessageThread& thread, const TimeZone& zone) const {
    return ExportNames::fileName(thread, zone, words_);
}

std::string AppModel::safeName(std::string_view text) { return ExportNames::safeName(text); }

std::string AppModel::suggestedName(const MessageThread& thread, ExportFormat format) const {
    return ExportNames::suggestedName(thread, format, timeZone(), words_);
}

// The paper setting is read from the store on every call, so a change applies to the next options
// built and not to those already handed to a job. Without `startedAt`, the current time in
// milliseconds is used.
ExportOptions AppModel::options(ExportLayout layout, std::optional<std::string> title,
                                std::optional<std::string> cover, std::optional<Date> startedAt) const {
    const std::string paper = AppDefaults::store().string(SettingsReaders::Keys::paper);
    return ExportJob::options(layout, std::move(title), std::move(cover), meName(), paper, timeZone(), exportLocale(),
                              startedAt.value_or(Date::fromUnixMilliseconds(QDateTime::currentMSecsSinceEpoch())));
}

int64_t AppModel::folderSize(const std::filesystem::path& folder) { return ExportJob::folderSize(folder); }

AppModel::Exported AppModel::write(const MessageThread& thread, ExportFormat format, const ExportOptions& options,
                                   const std::filesystem::path& to, const ExportJob::Run& run) {
    return writeWithRun(thread, format, options, to, run);
}

// Writes on the calling thread and returns when done. The stop flag is created here and handed to
// nobody, so the caller cannot stop this write through it. Durability is set to unsynced, which
// the other writes in this code do not do.
AppModel::Exported AppModel::writeScratchPDF(const MessageThread& thread, const ExportOptions& options,
                                             const std::filesystem::path& to) {
    ExportJob::Run run{Control{Jobs::stop(StopFlag()), {}}};
    run.durability = ExportFiles::Durability::unsynced;
    return ExportJob::write(thread, ExportFormat::pdf, options, to, AttachmentMedia::shared(), run);
}

std::vector<std::filesystem::path> AppModel::storePlaces() const {
    return library_ ? library_->storePlaces() : std::vector<std::filesystem::path>{};
}

// Shared path of startWrite and startExport. The job captures all it needs by value, plus `link_`
// in place of `this`, so it never touches the model from the pool. `ended` is called through the
// link for success, failure and stop alike.
void AppModel::runExport(std::shared_ptr<const MessageThread> thread, ExportFormat format, ExportOptions options,
                         std::filesystem::path to, ExportJob::Run run, std::function<void(ExportResult)> ended) {
    // Chosen on the calling thread, before the job starts, so the job need not read `services_`.
    // An installed writer replaces writeWithRun entirely, including its clearing of an HTML
    // destination.
    auto write = services_.writers.write ? services_.writers.write : writeWithRun;
    Jobs::start([thread = std::move(thread), format, options = std::move(options), to = std::move(to),
                 run = std::move(run), write = std::move(write), ended = std::move(ended), link = link_]() mutable {
        ExportResult result = outcomeOf([&] { return write(*thread, format, options, to, run); });
        // Gives up the job's share before the result is posted, so if it is the last one, the
        // thread's messages are freed here on the pool and not while the main thread waits.
        thread.reset();
        link->post([ended = std::move(ended), result = std::move(result)](AppModel&) mutable {
            ended(std::move(result));
        });
    });
}

void AppModel::startWrite(std::shared_ptr<const MessageThread> thread, ExportFormat format, ExportOptions options,
                          std::filesystem::path to, ExportJob::Run run, ExportDone done) {
    // Overwrites whatever places the caller put into `run`; the model's own list is the one that
    // counts.
    run.storePlaces = storePlaces();
    runExport(std::move(thread), format, std::move(options), std::move(to), std::move(run),
              [done = std::move(done)](ExportResult result) { done(result); });
}

std::shared_ptr<ExportRun> AppModel::startExport(std::shared_ptr<const MessageThread> thread, ExportFormat format,
                                                 ExportOptions options, std::filesystem::path to) {
    // The last share may be dropped inside one of the run's own signal handlers or on a jobs
    // thread. deleteLater leaves the deletion to the event loop of the thread the object lives in.
    // The callback below holds a share too, so the run outlives a caller that lets go early.
    std::shared_ptr<ExportRun> run(new ExportRun, [](ExportRun* ended) { ended->deleteLater(); });
    runExport(std::move(thread), format, std::move(options), std::move(to), run->jobRun(storePlaces()),
              [this, run](ExportResult result) {
                  // Written although asked to stop: its follower has gone back to the choices.
                  if (result.exported && run->stopRequested()) {
                      // Both fields must change together: with `exported` cleared but `stopped`
                      // still false, runEnded would take this for a failure and might announce it.
                      result.exported.reset();
                      result.stopped = true;
                  }
                  runEnded(run, std::move(result));
              });
    return run;
}

void AppModel::runBatch(std::vector<Conversation> conversations, ExportJob::Batch batch, ExportJob::Run run,
                        std::function<void(ExportResult)> ended) {
    if (!library_) {
        ExportResult result;
        ExportJob::NoLibrary missing;
        result.error = missing.what();
        result.failure = std::make_exception_ptr(missing);
        // Queued, not called directly, so `ended` runs only after this function has returned, as
        // it does for a real batch. startBatch relies on this: its caller holds the run before it
        // ends. With `this` as context, the call is dropped if the model is destroyed first.
        QMetaObject::invokeMethod(
            this, [ended = std::move(ended), result = std::move(result)] { ended(result); }, Qt::QueuedConnection);
        return;
    }
    auto write = services_.writers.batch ? services_.writers.batch
                                         : [](Library& library, const std::vector<Conversation>& conversations,
                                              const ExportJob::Batch& batch, const ExportJob::Run& run) {
                                               return ExportJob::exportBatch(library, conversations, batch,
                                                                             AttachmentMedia::shared(), run);
                                           };
    onJobsLibrary([conversations = std::move(conversations), batch = std::move(batch), run = std::move(run),
                   write = std::move(write), ended = std::move(ended), link = link_](Library* library) mutable {
        ExportResult result = outcomeOf([&] {
            // The check of `library_` above was made on the calling thread; the job gets its own
            // pointer, which can still be null. Throwing inside outcomeOf gives the same kind of
            // result as the early exit.
            if (!library) throw ExportJob::NoLibrary();
            return write(*library, conversations, batch, run);
        });
        link->post([ended = std::move(ended), result = std::move(result)](AppModel&) mutable {
            ended(std::move(result));
        });
    });
}

void AppModel::exportBatch(std::vector<Conversation> conversations, ExportFormat format, ExportLayout layout,
                           std::filesystem::path folder, ExportJob::Run run, ExportDone done) {
    run.storePlaces = storePlaces();
    // Options, date range and time zone are read now, when the batch is asked for, so changing
    // them while it waits in the queue does not alter it.
    ExportJob::Batch batch{format, options(layout), dateRange(), timeZone(), words_, std::move(folder)};
    runBatch(std::move(conversations), std::move(batch), std::move(run),
             [done = std::move(done)](ExportResult result) { done(result); });
}

std::shared_ptr<ExportRun> AppModel::startBatch(std::vector<Conversation> conversations, ExportFormat format,
                                                ExportOptions options, std::filesystem::path folder) {
    std::shared_ptr<ExportRun> run(new ExportRun, [](ExportRun* ended) { ended->deleteLater(); });
    ExportJob::Batch batch{format, std::move(options), dateRange(), timeZone(), words_, std::move(folder)};
    runBatch(std::move(conversations), std::move(batch), run->jobRun(storePlaces()),
             [this, run](ExportResult result) { runEnded(run, std::move(result)); });
    return run;
}

void AppModel::runEnded(const std::shared_ptr<ExportRun>& run, ExportResult result) {
    const bool failed = !result.exported && !result.stopped;
    // The run hears of its end first, and `abandoned` is asked afterwards, so the model's signal
    // is added only for a failure whose run has been abandoned. A stopped run never raises it.
    run->end(result);
    if (failed && run->abandoned()) emit abandonedExportFailed(result);
}

namespace {

// Work on the jobs pool whose result comes back to the main thread unless its
// flag is set first; a stopped work throws Stopped.
template <class Result>
std::shared_ptr<StopFlag> startStoppable(const std::shared_ptr<ResultLink<AppModel>>& link,
                                         std::function<Result(const Control&)> work,
                                         std::function<void(Result)> done) {
    // Shared by the caller, the job and the posted callback. Setting it is the only way to cancel;
    // merely dropping the returned pointer lets the work finish and `done` be called.
    auto flag = std::make_shared<StopFlag>();
    Jobs::start([work = std::move(work), done = std::move(done), flag, link]() mutable {
        // Optional so that the value can outlive the try block without Result needing a default
        // constructor.
        std::optional<Result> result;
        try {
            result.emplace(work(Jobs::control(*flag)));
        } catch (const Stopped&) {
            return;
        }
        work = nullptr;  // what it holds is freed here, off the main thread
        link->post([done = std::move(done), flag, result = std::move(*result)](AppModel&) mutable {
            // Covers a stop that comes after the work finished but before its result is delivered.
            // Flag and callback meet on the main thread, so once the caller there has set the
            // flag, `done` is not called any more.
            if (!flag->isSet()) done(std::move(result));
        });
    });
    return flag;
}

}  // namespace

// `found` receives an empty optional when the search ends without a photo; after a stop it is not
// called at all, so the two cases stay distinct.
std::shared_ptr<StopFlag> AppModel::findCoverPhoto(std::shared_ptr<const MessageThread> thread, ExportOptions options,
                                                   std::function<void(std::optional<Attachment>)> found) {
    return startStoppable<std::optional<Attachment>>(
        link_,
        [thread = std::move(thread), options = std::move(options)](const Control& control) {
            return PDFRenderer::coverPhoto(*thread, options, AttachmentMedia::shared(), control);
        },
        std::move(found));
}

std::shared_ptr<StopFlag> AppModel::measureExport(std::shared_ptr<const MessageThread> thread, ExportOptions options,
                                                  ExportFormat format,
                                                  std::function<void(ExportMeasure::Measure)> measured) {
    return startStoppable<ExportMeasure::Measure>(
        link_,
        [thread = std::move(thread), options = std::move(options), format](const Control& control) {
            auto measure = ExportMeasure::measure(*thread, options, format, control);
            // An empty measure is turned into the exception startStoppable expects, so `measured`
            // is never called without a real value.
            if (!measure) throw Stopped();
            return std::move(*measure);
        },
        std::move(measured));
}

// Verifications run one after the other on the jobs queue; only the last
// one started clears `verifying` and shows its result.
void AppModel::verify(const std::filesystem::path& file) {
    // Example: a first call takes token 1 and a second one 2. If the first still posts its result,
    // 1 no longer equals `verifyToken_` and it is ignored, while the second clears `verifying` and
    // is shown.
    const uint64_t token = ++verifyToken_;
    // The job keeps its own share of the flag, because `verifyStop_` may belong to a later
    // verification by the time this one gets its turn.
    const std::shared_ptr<StopFlag> stop = overtake(verifyStop_);
    setVerifying(true);
    if (verifyResult_) setVerifyResult(nullptr);
    onJobsLibrary([file, token, stop, link = link_](Library* library) {
        ExportJob::Verification verification =
            ExportJob::verify(file, library, AttachmentMedia::shared(), Jobs::control(*stop));
        // Nothing is posted, so `verifying` is not cleared from here. That is left to whoever
        // caused the stop: clearVerifyResult does it itself, and a newer verify needs it to stay
        // true.
        if (verification.check.stopped) return;
        auto result = std::make_shared<const VerifyResult>(
            VerifyResult{file.filename().string(), verification.check.outcome, verification.sha256});
        link->post([result, token](AppModel& model) {
            if (token != model.verifyToken_) return;
            model.setVerifying(false);
            model.setVerifyResult(result);
        });
    });
}

void AppModel::chooseAndVerify() {
    // If no file is chosen, nothing changes: a running verification goes on and a shown result
    // stays.
    if (auto file = WindowServices::installed().choosePdfToVerify()) verify(*file);
}

void AppModel::exportSelection() { setShowExport(true); }

void AppModel::clearVerifyResult() {
    if (verifying_) {
        ++verifyToken_;  // what the stopped one might still publish is not shown
        // `verifyStop_` can be used without a null check because `verifying_` is set only in
        // verify, after the flag has been put in place.
        verifyStop_->set();
        setVerifying(false);
    }
    if (verifyResult_) setVerifyResult(nullptr);
}

}  // namespace quirewell
