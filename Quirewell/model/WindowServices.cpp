#include "Quirewell/model/WindowServices.h"

namespace quirewell {
namespace {

std::shared_ptr<WindowServices>& slot() {
    static std::shared_ptr<WindowServices> services = std::make_shared<WindowServices>();
    return services;
}

}  // namespace

// Keeps one process-wide services object that is never null: it starts as the do-nothing base
// class, and installing null puts such an object back.
WindowServices& WindowServices::installed() { return *slot(); }

void WindowServices::install(std::shared_ptr<WindowServices> services) {
    slot() = services ? std::move(services) : std::make_shared<WindowServices>();
}

}  // namespace quirewell
