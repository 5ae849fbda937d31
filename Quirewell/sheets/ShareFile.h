#pragma once
// Sharing one exported file on the Linux desktop: the file goes on the
// clipboard as a file (text/uri-list and the GNOME copied-files form), ready
// to paste into a mail or a folder.

#include <QString>

class QMimeData;

namespace quirewell::ShareFile {

QMimeData* mimeData(const QString& path);
void copyToClipboard(const QString& path);

}  // namespace quirewell::ShareFile
