#pragma once
// VerifySheet: the window-modal sheet that follows a verification of a PDF
// and shows its outcome: the summary's title and detail, the file's name and,
// when the file could be read, its SHA-256.

#include <QDialog>

#include <optional>
#include <string>

#include "core/pdf/Verifier.h"
#include "core/text/ExportText.h"

class QVBoxLayout;

namespace quirewell {

class VerifySheet : public QDialog {
    Q_OBJECT
public:
    struct Result {
        QString name;  // the file's last path component
        Verifier::Outcome outcome;
        std::optional<std::string> sha256;
    };

    // The outcome is told in the interface's words.
    VerifySheet(const ExportText& words, QWidget* parent);
    // None: a verification is running.
    void setResult(std::optional<Result> result);
    const std::optional<Result>& result() const { return result_; }
    QWidget* page() const { return page_; }

signals:
    void verifyAnother();

private:
    QWidget* runningPage();
    QWidget* resultPage(const Result& result);

    ExportText words_;
    std::optional<Result> result_;
    QVBoxLayout* body_;
    QWidget* page_ = nullptr;
};

}  // namespace quirewell
