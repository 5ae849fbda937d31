// The snapshot harness's own export: a record PDF of the open thread, written
// into the snapshot folder on the thread pool, for the exported and verified
// scenes.

#include <QEventLoop>

#include "Quirewell/checks/Snapshots.h"
#include "Quirewell/model/AppModel.h"
#include "Quirewell/model/AppModelExport.h"
#include "core/export/ExportNames.h"

namespace quirewell::Snapshots {

std::filesystem::path exportDestination(const QString& folder, const std::string& suggestedName) {
    constexpr size_t componentBytes = 255;
    std::string name = ExportNames::safeName(suggestedName, componentBytes);
    if (name.empty() || name == "." || name == "..") name = "export.pdf";
    return std::filesystem::path(folder.toStdString()) / name;
}

std::optional<ExportJob::Exported> exportPDF(AppModel& model, std::shared_ptr<const MessageThread> thread,
                                             const ExportOptions& options, const std::filesystem::path& to) {
    std::optional<ExportResult> outcome;
    QEventLoop loop;
    model.startWrite(std::move(thread), ExportFormat::pdf, options, to, {}, [&](const ExportResult& result) {
        outcome = result;
        loop.quit();
    });
    if (!outcome) loop.exec();
    return outcome->exported;
}

}  // namespace quirewell::Snapshots
