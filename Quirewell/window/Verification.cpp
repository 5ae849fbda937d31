#include "Quirewell/window/Verification.h"

#include <QApplication>
#include <QFileDialog>

#include "Quirewell/model/AppModel.h"

namespace quirewell::Verification {

namespace {

std::function<void(AppModel&, const QString&)>& recorder() {
    static std::function<void(AppModel&, const QString&)> function;
    return function;
}

}  // namespace

void start(AppModel& model, const QString& pdfPath) {
    if (recorder()) {
        recorder()(model, pdfPath);
        return;
    }
    // The verification job and its sheet hook in here.
    (void)model;
}

void chooseAndStart(AppModel& model) {
    QFileDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(QApplication::translate("Verification",
                                                  "Choose a PDF exported by Quirewell to check it against the "
                                                  "Messages on this Mac."));
    dialog.setNameFilter(QApplication::translate("Verification", "PDF documents (*.pdf *.PDF)"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setLabelText(QFileDialog::Accept, QApplication::translate("Verification", "Verify"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    start(model, dialog.selectedFiles().first());
}

void replaceForTesting(std::function<void(AppModel&, const QString&)> function) { recorder() = std::move(function); }

}  // namespace quirewell::Verification
