#pragma once
// The self-check switches of the command line. Each is looked for once, at
// its first occurrence; one whose arguments are missing starts nothing.

#include <QString>
#include <QStringList>
#include <optional>

namespace quirewell {

struct Switches {
    std::optional<QString> menuReport;        // --check-menus REPORT
    std::optional<QString> tutorialPhase;     // --check-tutorial PHASE REPORT
    std::optional<QString> tutorialReport;
    std::optional<QString> snapshotFolder;    // --snapshot-windows FOLDER

    // The arguments with the program path first; paths made absolute against
    // the current folder.
    static Switches parse(const QStringList& arguments);
    bool operator==(const Switches&) const = default;
};

}  // namespace quirewell
