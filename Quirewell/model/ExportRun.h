#pragma once
// ExportRun: one export or batch started through the model, which fills the
// places no export may write into and owns the run's stop. Whoever shows the
// run follows its progress and its end. A run given up by its follower (its
// sheet closed) is stopped; a failure it still ends with is handed to the
// model's abandonedExportFailed, so the person is told all the same.
//
// Main thread only; the worker only stores the latest fraction.

#include <QObject>

#include <atomic>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/base/Control.h"
#include "core/pdf/ExportJob.h"

namespace quirewell {

// How an export ended: its facts, a stop (a return to the sheet's choices,
// not a failure) or an error to show.
struct ExportResult {
    std::optional<ExportJob::Exported> exported;
    bool stopped = false;
    std::string error;
    std::exception_ptr failure;  // what `error` came from, for its wording
};

// The writers runs call; tests stand in slow or failing ones. Empty: the
// model's own (AppModel::write, ExportJob::exportBatch).
struct ExportWriters {
    std::function<ExportJob::Exported(const MessageThread&, ExportFormat, const ExportOptions&,
                                      const std::filesystem::path&, const ExportJob::Run&)>
        write;
    std::function<ExportJob::Exported(Library&, const std::vector<Conversation>&, const ExportJob::Batch&,
                                      const ExportJob::Run&)>
        batch;
};

class ExportRun : public QObject {
    Q_OBJECT
public:
    ExportRun();

    void stop();
    bool stopRequested() const;
    // Stops the run; its follower is gone.
    void abandon();
    bool abandoned() const { return abandoned_; }
    // The latest fraction since the last call; none when nothing new came.
    std::optional<double> takeProgress();
    // Set once the run ended.
    const std::optional<ExportResult>& result() const { return result_; }

    // For the model: what the worker runs with, and the end it reports.
    ExportJob::Run jobRun(std::vector<std::filesystem::path> storePlaces) const;
    void end(ExportResult result);

signals:
    void finished();

private:
    StopFlag flag_;
    std::shared_ptr<std::atomic<double>> latest_ = std::make_shared<std::atomic<double>>(-1.0);
    std::optional<ExportResult> result_;
    bool abandoned_ = false;
};

}  // namespace quirewell
