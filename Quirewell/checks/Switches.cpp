#include "Quirewell/checks/Switches.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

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

// The first argument that no switch takes, when it names a PDF.
std::optional<QString> pdfArgument(const QStringList& arguments) {
    static const QHash<QString, int> taken{{"--check-menus", 1}, {"--check-tutorial", 2}, {"--snapshot-windows", 1}};
    for (qsizetype at = 1; at < arguments.size(); ++at) {
        const QString& argument = arguments[at];
        if (argument.startsWith('-')) {
            at += taken.value(argument, 0);
            continue;
        }
        if (QFileInfo(argument).suffix().toLower() != "pdf") return std::nullopt;
        return absolute(argument);
    }
    return std::nullopt;
}

}  // namespace

Switches Switches::parse(const QStringList& arguments) {
    Switches switches;
    if (auto found = after(arguments, "--check-menus", 1)) switches.menuReport = absolute(found->at(0));
    if (auto found = after(arguments, "--check-tutorial", 2)) {
        switches.tutorialPhase = found->at(0);
        switches.tutorialReport = absolute(found->at(1));
    }
    if (auto found = after(arguments, "--snapshot-windows", 1)) switches.snapshotFolder = absolute(found->at(0));
    switches.pdfToVerify = pdfArgument(arguments);
    return switches;
}

}  // namespace quirewell
