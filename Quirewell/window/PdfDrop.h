#pragma once
// The rules for a file dropped on the window: refused while loading and on
// the tour's sample; of what is dropped only the first item counts, and only
// a file whose extension is "pdf" in any case is verified.

#include <optional>

#include <QString>

class QMimeData;

namespace quirewell::PdfDrop {

// Whether the window takes a drop at all.
bool accepts(bool loading, bool isSample, const QMimeData& data);
// The PDF to verify from an accepted drop; none for anything else.
std::optional<QString> pdfPath(const QMimeData& data);

}  // namespace quirewell::PdfDrop
