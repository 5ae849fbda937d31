#pragma once
// Where a dropped PDF and "Verify an Export…" hand over to the model's
// verification. Tests record the requests instead.

#include <functional>

#include <QString>

namespace quirewell {

class AppModel;

namespace Verification {

void start(AppModel& model, const QString& pdfPath);
// Asks for a PDF and verifies it; a cancelled choice does nothing.
void chooseAndStart(AppModel& model);

void replaceForTesting(std::function<void(AppModel&, const QString&)> recorder);

}  // namespace Verification

}  // namespace quirewell
