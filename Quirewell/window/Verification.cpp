#include "Quirewell/window/Verification.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>

#include "Quirewell/model/AppModel.h"
#include "Quirewell/sheets/VerifySheet.h"
#include "core/export/AttachmentMedia.h"
#include "core/pdf/ExportJob.h"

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
    // The sheet shows the running state at once; the check runs on the
    // library queue and its outcome returns to the sheet while it is open.
    QWidget* window = QApplication::activeWindow();
    for (QWidget* top : QApplication::topLevelWidgets())
        if (!window && top->objectName() == "main") window = top;
    auto* sheet = new VerifySheet(model.words(), window);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<AppModel> target(&model);
    QObject::connect(sheet, &VerifySheet::verifyAnother, sheet, [sheet, target] {
        sheet->close();
        if (target) chooseAndStart(*target);
    });
    sheet->open();
    QPointer<VerifySheet> shown(sheet);
    const auto library = model.library();
    const std::filesystem::path file = pdfPath.toStdString();
    const QString name = QFileInfo(pdfPath).fileName();
    model.queue().send([shown, library, file, name] {
        auto verification = ExportJob::verify(file, library.get(), AttachmentMedia::shared());
        QMetaObject::invokeMethod(
            qApp,
            [shown, name, verification] {
                if (shown) shown->setResult(VerifySheet::Result{name, verification.check.outcome, verification.sha256});
            },
            Qt::QueuedConnection);
    });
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
