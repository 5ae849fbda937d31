#pragma once
// A conversation thread as a CSV table for spreadsheets: a byte-order mark, a
// header row of 16 titles in the export's language, then one row per message,
// oldest first. The separator is ";" where the locale writes decimals with a
// comma, else ","; every row ends with CR LF.
//
// Stateless and safe on any thread; the only shared object is the media cache.

#include <array>
#include <string>
#include <string_view>

#include "core/export/ExportFiles.h"
#include "core/export/ExportOptions.h"
#include "core/text/ExportText.h"
#include "core/library/MessageThread.h"

namespace quirewell {

class AttachmentMedia;

namespace CSVExporter {

// The column titles, in column order.
extern const std::array<ExportText::Key, 16> columns;

// The file's bytes, written into the sink row by row. Attachment hashes are
// those of the thread's fingerprint.
void write(const MessageThread& thread, const ExportOptions& options, AttachmentMedia& media, ExportFiles::Sink& sink);
// The same bytes as one text.
std::string exportThread(const MessageThread& thread, const ExportOptions& options, AttachmentMedia& media);

// The separator for a locale: ";" when its decimal separator is ",".
std::string_view separator(const Locale& locale);
// The field as it stands, or quoted with inner quotes doubled when it holds
// the separator, a double quote, LF or CR.
void appendField(std::string& row, std::string_view field, std::string_view separator);

}  // namespace CSVExporter
}  // namespace quirewell
