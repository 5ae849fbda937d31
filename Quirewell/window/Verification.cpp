/*
 * Opens a sheet for one PDF and ties it to the model: start makes the sheet, connects the signals
 * and then asks the model to verify. The outcome comes back through verifyResultChanged and is
 * cleared when the sheet finishes. chooseAndStart gets the path from a file dialog and ends in
 * start, and the sheet's verifyAnother signal leads back to it.
 */
#include "Quirewell/window/Verification.h"

#include <QApplication>
#include <QFileDialog>
#include <QPointer>

#include "Quirewell/model/AppModel.h"
#include "Quirewell/sheets/VerifySheet.h"
#include "Quirewell/model/AppModelExport.h"

namespace quirewell::Verification {

namespace {

std::function<void(AppModel&, const QString&)>& recorder() {
    // Starts out empty, which tests as false, so start opens the sheet until a function is set.
    static std::function<void(AppModel&, const QString&)> function;
    return function;
}

}  // namespace

void start(AppModel& model, const QString& pdfPath) {
    if (recorder()) {
        recorder()(model, pdfPath);
        return;
    }
    // The sheet shows the running state at once; the model verifies and
    // publishes the outcome, which the sheet shows while it is open.
    QWidget* window = QApplication::activeWindow();
    // Without an active window the top-level widget named "main" becomes the parent; without that
    // one too, the sheet has none.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (!window && top->objectName() == "main") window = top;
    auto* sheet = new VerifySheet(model.words(), window);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    // Becomes null when the model is destroyed, which the lambdas check before using it.
    QPointer<AppModel> target(&model);
    QObject::connect(sheet, &VerifySheet::verifyAnother, sheet, [sheet, target] {
        // Closed first, because chooseAndStart blocks in the dialog's exec().
        sheet->close();
        if (target) chooseAndStart(*target);
    });
    QObject::connect(&model, &AppModel::verifyResultChanged, sheet, [sheet, target] {
        if (!target || !target->verifyResult()) return;
        const AppModel::VerifyResult& result = *target->verifyResult();
        sheet->setResult(VerifySheet::Result{QString::fromStdString(result.name), result.outcome, result.sha256});
    });
    QObject::connect(sheet, &QDialog::finished, &model, [target] {
        if (target) target->clearVerifyResult();
    });
    sheet->open();
    // Comes last, so that the connections are in place before an outcome can be published.
    model.verify(pdfPath.toStdString());
}

void chooseAndStart(AppModel& model) {
    QFileDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(QApplication::translate("Verification",
                                                  "Choose a PDF exported by Quirewell to check it against the "
                                                  "messages on this computer."));
    dialog.setNameFilter(QApplication::translate("Verification", "PDF documents (*.pdf *.PDF)"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setLabelText(QFileDialog::Accept, QApplication::translate("Verification", "Verify"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    start(model, dialog.selectedFiles().first());
}

void replaceForTesting(std::function<void(AppModel&, const QString&)> function) { recorder() = std::move(function); }

}  // namespace quirewell::Verification
