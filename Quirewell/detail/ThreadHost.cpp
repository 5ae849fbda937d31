#include "Quirewell/detail/ThreadHost.h"

#include <QVBoxLayout>

#include "Quirewell/model/AppModel.h"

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
    auto* placeholder = new QWidget;
    placeholder->setObjectName("threadView");
    placeholder->setAutoFillBackground(true);
    placeholder->setBackgroundRole(QPalette::Base);
    return placeholder;
}

}  // namespace quirewell::ThreadHost
