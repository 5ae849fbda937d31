#pragma once
// The command line: the self-check switches, each looked for once, at its
// first occurrence (one whose arguments are missing starts nothing), and a PDF
// to verify, the first argument that is neither a switch nor a switch's
// argument, when its extension is "pdf" in any case.

#include <QString>
#include <QStringList>
#include <optional>

namespace quirewell {

struct Switches {
    std::optional<QString> menuReport;        // --check-menus REPORT
    std::optional<QString> tutorialPhase;     // --check-tutorial PHASE REPORT
    std::optional<QString> tutorialReport;
    std::optional<QString> snapshotFolder;    // --snapshot-windows FOLDER
    std::optional<QString> pdfToVerify;       // FILE.pdf

    // The arguments with the program path first; paths made absolute against
    // the current folder.
    static Switches parse(const QStringList& arguments);
    bool operator==(const Switches&) const = default;
};

}  // namespace quirewell
