// AppModel: export names and options, single exports on the thread pool,
// batches and verifications on the library queue.

#include "Quirewell/model/AppModelExport.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThreadPool>

#include "Quirewell/model/AppDefaults.h"
#include "Quirewell/model/SettingsReaders.h"
#include "Quirewell/model/WindowServices.h"
#include "core/export/AttachmentMedia.h"
#include "core/export/ExportFiles.h"
#include "core/export/ExportNames.h"
#include "core/text/ExportText.h"

namespace quirewell {

namespace {

ExportJob::Run runOf(const ExportCallbacks& callbacks) {
    ExportJob::Run run{callbacks.stop, callbacks.progress};
    run.storePlaces = callbacks.storePlaces;
    return run;
}

// Runs an export and says how it ended; nothing escapes.
template <class Work>
ExportResult outcomeOf(Work&& work) {
    ExportResult result;
    try {
        result.exported = work();
    } catch (const std::exception& error) {
        if (ExportFiles::isStop(error))
            result.stopped = true;
        else
            result.error = error.what();
    }
    return result;
}

bool isEmptyFolder(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_directory(path, error) && std::filesystem::is_empty(path, error) && !error;
}

// Qt reports success even when it found no trash folder, having moved the
// item to a path relative to the working folder; such a move is undone.
bool moveToTrash(const std::filesystem::path& item) {
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (!data.isEmpty()) {
        QDir().mkpath(data + "/Trash/files");
        QDir().mkpath(data + "/Trash/info");
    }
    QString inTrash;
    if (!QFile::moveToTrash(QString::fromStdString(item.string()), &inTrash)) return false;
    const QFileInfo moved(inTrash);
    if (moved.isAbsolute()) return true;
    std::error_code error;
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
    if (!std::filesystem::exists(std::filesystem::symlink_status(destination, error))) return;
    if (isEmptyFolder(destination) || ExportFiles::isEarlierExport(destination)) return;
    if (moveToTrash(destination)) return;
    throw ExportFiles::Failure(
        ExportFiles::Failure::Kind::destinationRefused,
        QCoreApplication::translate("AppModel", "“%1” is in the way and could not be moved to the Trash.")
            .arg(QString::fromStdString(destination.filename().string()))
            .toStdString());
}

}  // namespace

std::string AppModel::fileName(const MessageThread& thread, const TimeZone& zone) const {
    return ExportNames::fileName(thread, zone, words_);
}

std::string AppModel::safeName(std::string_view text) { return ExportNames::safeName(text); }

std::string AppModel::suggestedName(const MessageThread& thread, ExportFormat format) const {
    return ExportNames::suggestedName(thread, format, timeZone(), words_);
}

ExportOptions AppModel::options(ExportLayout layout, std::optional<std::string> title,
                                std::optional<std::string> cover) const {
    const std::string paper = AppDefaults::store().string(SettingsReaders::Keys::paper);
    return ExportJob::options(layout, std::move(title), std::move(cover), meName(), paper, timeZone(), exportLocale(),
                              Date::fromUnixMilliseconds(QDateTime::currentMSecsSinceEpoch()));
}

int64_t AppModel::folderSize(const std::filesystem::path& folder) { return ExportJob::folderSize(folder); }

AppModel::Exported AppModel::write(const MessageThread& thread, ExportFormat format, const ExportOptions& options,
                                   const std::filesystem::path& to, const ExportCallbacks& callbacks) {
    if (format == ExportFormat::html) clearHTMLDestination(to);
    return ExportJob::write(thread, format, options, to, AttachmentMedia::shared(), runOf(callbacks));
}

void AppModel::startWrite(std::shared_ptr<const MessageThread> thread, ExportFormat format, ExportOptions options,
                          std::filesystem::path to, ExportCallbacks callbacks, ExportDone done) {
    if (library_) callbacks.storePlaces = library_->storePlaces();
    QThreadPool::globalInstance()->start([thread = std::move(thread), format, options = std::move(options),
                                          to = std::move(to), callbacks = std::move(callbacks),
                                          done = std::move(done), link = link_]() mutable {
        ExportResult result = outcomeOf([&] { return write(*thread, format, options, to, callbacks); });
        thread.reset();
        link->post([done = std::move(done), result = std::move(result)](AppModel&) { done(result); });
    });
}

void AppModel::exportBatch(std::vector<Conversation> conversations, ExportFormat format, ExportLayout layout,
                           std::filesystem::path folder, ExportCallbacks callbacks, ExportDone done) {
    if (!library_) {
        ExportResult result;
        result.error = ExportJob::NoLibrary().what();
        QMetaObject::invokeMethod(this, [done = std::move(done), result] { done(result); }, Qt::QueuedConnection);
        return;
    }
    ExportJob::Batch batch{format, options(layout), dateRange(), timeZone(), words_, std::move(folder)};
    callbacks.storePlaces = library_->storePlaces();
    queue_->send([library = library_, conversations = std::move(conversations), batch = std::move(batch),
                  callbacks = std::move(callbacks), done = std::move(done), link = link_]() mutable {
        ExportResult result = outcomeOf([&] {
            return ExportJob::exportBatch(*library, conversations, batch, AttachmentMedia::shared(), runOf(callbacks));
        });
        link->post([done = std::move(done), result = std::move(result)](AppModel&) { done(result); });
    });
}

// Verifications run one after the other on the library queue; only the last
// one started clears `verifying` and shows its result.
void AppModel::verify(const std::filesystem::path& file) {
    const uint64_t token = ++verifyToken_;
    setVerifying(true);
    if (verifyResult_) setVerifyResult(nullptr);
    queue_->send([library = library_, file, token, link = link_] {
        ExportJob::Verification verification = ExportJob::verify(file, library.get(), AttachmentMedia::shared());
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
    if (auto file = WindowServices::installed().choosePdfToVerify()) verify(*file);
}

void AppModel::exportSelection() { setShowExport(true); }

void AppModel::clearVerifyResult() {
    if (verifyResult_) setVerifyResult(nullptr);
}

}  // namespace quirewell
