#pragma once
// ExportPanel: where an export goes, asked with the toolkit's own file dialog
// ("Export Here"): a folder for a batch, a file name otherwise, with the
// dialog's message under it. For an HTML export the name of a folder that
// already exists is returned as the place (an earlier export there is
// replaced), not entered as it would be for a file.

#include <QFileDialog>

#include <filesystem>
#include <optional>

#include "core/export/ExportOptions.h"

namespace quirewell {

class ExportPanel : public QFileDialog {
    Q_OBJECT
public:
    ExportPanel(QWidget* parent, ExportFormat format, bool batch, int batchSize, const QString& suggestedName);

    // The place once the panel ended with Export Here; none otherwise.
    std::optional<std::filesystem::path> chosen() const;
    // Shows the panel and waits for it.
    static std::optional<std::filesystem::path> ask(QWidget* parent, ExportFormat format, bool batch, int batchSize,
                                                    const QString& suggestedName);

public slots:
    void accept() override;

private:
    void keepPrompt();
    bool folderAsPlace_ = false;
    QString chosen_;
};

}  // namespace quirewell
