/*
 * Offers one file on the clipboard as a URL list, a copied-files entry and a plain path.
 */
#include "Quirewell/sheets/ShareFile.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QUrl>

namespace quirewell::ShareFile {

// The caller owns the result; copyToClipboard passes it on to the clipboard.
QMimeData* mimeData(const QString& path) {
    auto* data = new QMimeData;
    const QUrl url = QUrl::fromLocalFile(path);
    data->setUrls({url});
    data->setData("x-special/gnome-copied-files", "copy\n" + url.toEncoded());
    data->setText(path);
    return data;
}

void copyToClipboard(const QString& path) { QApplication::clipboard()->setMimeData(mimeData(path)); }

}  // namespace quirewell::ShareFile
