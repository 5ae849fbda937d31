/*
 * Sets up Qt's file dialog for one of two questions, an existing folder for a batch or a save name
 * for a single export, and turns the answer into a path. ask() runs the panel modally and then
 * reads chosen(), which depends on the dialog's result. An HTML export takes a path of its own
 * through accept(), which stores an existing folder in chosen_ instead of letting the dialog open
 * it.
 */
#include "Quirewell/sheets/ExportPanel.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QFileInfo>
#include <QGridLayout>

#include "Quirewell/shared/Label.h"
#include "Quirewell/shared/ScreenFormats.h"

namespace quirewell {

ExportPanel::ExportPanel(QWidget* parent, ExportFormat format, bool batch, int batchSize, const QString& suggestedName)
    : QFileDialog(parent) {
    setObjectName("exportPanel");
    // The grid layout, button box and name field looked up below belong to Qt's widget dialog; a
    // native one would not offer them.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setLabelText(QFileDialog::Accept, tr("Export Here"));
    QString message;
    if (batch) {
        message = tr("Choose a folder for %1 exports.").arg(ScreenFormats::current().integer(int64_t(batchSize)));
        setFileMode(QFileDialog::Directory);
        setOption(QFileDialog::ShowDirsOnly, true);
    } else {
        setAcceptMode(QFileDialog::AcceptSave);
        setFileMode(QFileDialog::AnyFile);
        selectFile(suggestedName);
        if (format == ExportFormat::pdf) setNameFilter(tr("PDF documents (*.pdf)"));
        if (format == ExportFormat::csv) setNameFilter(tr("CSV files (*.csv)"));
        if (format == ExportFormat::html) {
            message = tr("Quirewell makes a folder with the page and its files.");
            folderAsPlace_ = true;
            keepPrompt();
        }
    }
    setWindowTitle(message.isEmpty() ? tr("Export") : message);
    // The message becomes a new last row across all columns. PDF and CSV exports have no message
    // and keep the dialog's own layout.
    if (auto* grid = qobject_cast<QGridLayout*>(layout()); grid && !message.isEmpty()) {
        auto* label = (new Label(message, Label::Style::callout, Label::Tone::secondary))->wrapping();
        label->setObjectName("panelMessage");
        grid->addWidget(label, grid->rowCount(), 0, 1, grid->columnCount());
    }
}

void ExportPanel::keepPrompt() {
    // The dialog calls its button "Open" while the name is a folder's; here that folder is the place.
    auto restore = [this] {
        if (auto* buttons = findChild<QDialogButtonBox*>())
            for (QAbstractButton* button : buttons->buttons())
                if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole) button->setText(tr("Export Here"));
    };
    // Slots run in the order they were connected, so restore follows the dialog's own earlier
    // handlers and has the last word on the button's text.
    if (auto* name = findChild<QLineEdit*>("fileNameEdit")) connect(name, &QLineEdit::textChanged, this, restore);
    connect(this, &QFileDialog::currentChanged, this, restore);
    restore();
}

void ExportPanel::accept() {
    const QStringList files = selectedFiles();
    if (folderAsPlace_ && !files.isEmpty()) {
        const QFileInfo named(files.first());
        // The folder being shown is no name: Export Here with an empty name stays.
        if (named.isDir() && QDir(named.absoluteFilePath()) != directory()) {
            chosen_ = named.absoluteFilePath();
            QDialog::accept();
            return;
        }
    }
    QFileDialog::accept();
}

// A folder stored by accept() comes before the dialog's own selection. A cancelled panel or an
// empty selection gives none, which callers take as no export.
std::optional<std::filesystem::path> ExportPanel::chosen() const {
    if (result() != QDialog::Accepted) return std::nullopt;
    if (!chosen_.isEmpty()) return std::filesystem::path(chosen_.toStdString());
    const QStringList files = selectedFiles();
    if (files.isEmpty() || files.first().isEmpty()) return std::nullopt;
    return std::filesystem::path(files.first().toStdString());
}

std::optional<std::filesystem::path> ExportPanel::ask(QWidget* parent, ExportFormat format, bool batch, int batchSize,
                                                      const QString& suggestedName) {
    ExportPanel panel(parent, format, batch, batchSize, suggestedName);
    panel.exec();
    return panel.chosen();
}

}  // namespace quirewell
