#include "Quirewell/tour/Tour.h"

namespace quirewell {

void Tour::setStep(std::optional<Step> step) {
    if (step_ == step) return;
    step_ = step;
    emit changed();
}

bool Tour::firstRun() { return false; }

void Tour::start() {
    ++startRequests_;
    emit changed();
}

}  // namespace quirewell
