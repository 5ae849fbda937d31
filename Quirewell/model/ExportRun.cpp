/*
 * Links an export's worker with whoever follows it: the worker reads the stop and writes its
 * progress through the Control made here, and the end is stored, then signalled.
 */
#include "Quirewell/model/ExportRun.h"

#include "Quirewell/model/Jobs.h"

namespace quirewell {

ExportRun::ExportRun() = default;

void ExportRun::stop() { flag_.set(); }

bool ExportRun::stopRequested() const { return flag_.isSet() || Jobs::ending(); }

void ExportRun::abandon() {
    abandoned_ = true;
    stop();
}

std::optional<double> ExportRun::takeProgress() {
    // Taking the fraction leaves -1 behind: after 0.4 is stored, one call gives 0.4 and the next
    // none.
    const double fraction = latest_->exchange(-1.0);
    if (fraction < 0) return std::nullopt;
    return fraction;
}

ExportJob::Run ExportRun::jobRun(std::vector<std::filesystem::path> storePlaces) const {
    // The progress function shares ownership of the fraction, so a late store stays valid even if
    // the run object is gone.
    ExportJob::Run run{Control{Jobs::stop(flag_), [latest = latest_](double fraction) { latest->store(fraction); }}};
    run.storePlaces = std::move(storePlaces);
    return run;
}

void ExportRun::end(ExportResult result) {
    // Stored before the signal, so its receivers can read result().
    result_ = std::move(result);
    emit finished();
}

}  // namespace quirewell
