/*
 * Decides what a click on an attachment does from its availability, its readable path and a stat
 * of that path, then hands the outcome to Workspace.
 */
#include "Quirewell/thread/AttachmentOpener.h"

#include <QFileInfo>
#include <QSet>
#include <QUrl>

#include <sys/stat.h>

#include "Quirewell/shared/Workspace.h"

namespace quirewell::AttachmentOpener {

namespace {

bool runsSomething(const QString& path, mode_t mode) {
    static const QSet<QString> launchers = {"desktop", "sh", "bash", "zsh", "csh", "fish", "py", "pl", "rb", "php",
                                            "js", "jar", "appimage", "run", "bin", "exe", "msi", "bat", "cmd", "com",
                                            "ps1", "vbs", "command", "app", "deb", "rpm", "flatpakref"};
    // One execute bit is enough: a photo with mode 0755 is revealed, while one with 0644 goes on
    // to the suffix test.
    if (mode & (S_IXUSR | S_IXGRP | S_IXOTH)) return true;
    return launchers.contains(QFileInfo(path).suffix().toLower());
}

}  // namespace

// Writes the path only when the answer is open or reveal.
Action actionFor(const Attachment& attachment, QString* pathOut) {
    if (!attachment.isAvailable) return Action::nothing;
    const std::optional<std::string>& readable = attachment.readablePath();
    if (!readable) return Action::nothing;
    struct stat info {};
    // stat follows links, so a link counts as whatever it points to, and a folder or missing
    // target gives nothing.
    if (::stat(readable->c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return Action::nothing;
    const QString path = QString::fromStdString(*readable);
    if (pathOut) *pathOut = path;
    return runsSomething(path, info.st_mode) ? Action::reveal : Action::open;
}

void open(const Attachment& attachment) {
    QString path;
    switch (actionFor(attachment, &path)) {
    case Action::nothing: break;
    case Action::open: Workspace::open(QUrl::fromLocalFile(path)); break;
    case Action::reveal: Workspace::reveal(path); break;
    }
}

}  // namespace quirewell::AttachmentOpener
