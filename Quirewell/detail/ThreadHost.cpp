/*
 * Makes the transcript widget with the factory last set, or a plain TranscriptView while the
 * factory is empty; a function-local static holds it.
 */
#include "Quirewell/detail/ThreadHost.h"


#include "Quirewell/model/AppModel.h"
#include "Quirewell/thread/TranscriptView.h"

namespace quirewell::ThreadHost {

namespace {

Factory& factory() {
    static Factory made;
    return made;
}

}  // namespace

void setFactory(Factory f) { factory() = std::move(f); }

QWidget* make(AppModel& model) {
    if (factory()) return factory()(model);
    return new TranscriptView(model);
}

}  // namespace quirewell::ThreadHost
