#include "Quirewell/app/Switches.h"

#include <QDir>

namespace quirewell {

namespace {

// The n arguments after the first occurrence of the switch; none when it is
// absent or fewer follow it.
std::optional<QStringList> after(const QStringList& arguments, const QString& name, int n) {
    const qsizetype at = arguments.indexOf(name, 1);
    if (at < 0 || at + n >= arguments.size()) return std::nullopt;
    return arguments.mid(at + 1, n);
}

QString absolute(const QString& path) { return QDir::current().absoluteFilePath(path); }

}  // namespace

Switches Switches::parse(const QStringList& arguments) {
    Switches switches;
    if (auto found = after(arguments, "--check-menus", 1)) switches.menuReport = absolute(found->at(0));
    if (auto found = after(arguments, "--check-tutorial", 2)) {
        switches.tutorialPhase = found->at(0);
        switches.tutorialReport = absolute(found->at(1));
    }
    if (auto found = after(arguments, "--snapshot-windows", 1)) switches.snapshotFolder = absolute(found->at(0));
    return switches;
}

}  // namespace quirewell
