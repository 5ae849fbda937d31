#pragma once
// A PDF named on the command line, as the desktop's "Open with" passes it, is
// handed to the window as a drop of that file once the library has loaded,
// so it is verified, or refused, by the same rules as a dropped PDF.

#include <QString>

namespace quirewell {

class AppModel;
class MainWindow;

namespace OpenedPdf {

void verifyWhenLoaded(MainWindow& window, AppModel& model, const QString& path);

}  // namespace OpenedPdf

}  // namespace quirewell
