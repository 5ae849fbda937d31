/*
 * Two stateless checks on a drop: accepts asks only whether it carries URLs, and pdfPath looks at
 * the first one.
 */
#include "Quirewell/window/PdfDrop.h"

#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace quirewell::PdfDrop {

bool accepts(bool loading, bool isSample, const QMimeData& data) {
    if (loading || isSample) return false;
    return data.hasUrls() && !data.urls().isEmpty();
}

std::optional<QString> pdfPath(const QMimeData& data) {
    if (!data.hasUrls() || data.urls().isEmpty()) return std::nullopt;
    const QUrl first = data.urls().first();
    if (!first.isLocalFile()) return std::nullopt;
    const QString path = first.toLocalFile();
    // suffix() is what follows the last dot: "a.pdf.zip" gives "zip" and is refused.
    if (QFileInfo(path).suffix().toLower() != "pdf") return std::nullopt;
    return path;
}

}  // namespace quirewell::PdfDrop
