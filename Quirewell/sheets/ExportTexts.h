#pragma once
// The export sheet's texts that follow from its state or a finished export:
// the heading, the format line, the result page's headline, next step, details
// line and proof note, a folder's name for people, and the failure text of an
// export error. Interface language, current locale.

#include <QString>

#include <exception>
#include <filesystem>
#include <optional>
#include <string>

#include "Quirewell/model/ExportRun.h"
#include "core/export/ExportOptions.h"
#include "core/pdf/ExportJob.h"

namespace quirewell::ExportTexts {

using Exported = ExportJob::Exported;

// A result is a batch when it wrote two or more conversations or skipped one.
bool isBatch(const Exported& result);
// "PDF", "CSV" or "HTML" by the lower-cased extension of the result's url.
QString kindWord(const Exported& result);

QString formatLine(ExportFormat format);
QString headline(const Exported& result);
// `lastLayout` is the stored setting.
std::optional<QString> nextStep(const Exported& result, const std::string& lastLayout);
QString proofNote(const Exported& result, const std::string& lastLayout);
std::optional<QString> skippedLine(const Exported& result);
// The item the result page names: the folder of a batch or of an HTML page, else the file.
std::filesystem::path item(const Exported& result);
QString detailsLine(const Exported& result, const ExportText& words);
QString pagesText(int64_t pages);
// Display names below the home folder joined by " › " ("…" and the last two
// from four on); the home folder's own name; any other path with "~" for home.
QString folderName(const std::filesystem::path& folder, const std::filesystem::path& home);
QString folderName(const std::filesystem::path& folder);
// An integer with the locale's grouping.
QString grouped(int64_t value);

// The failure page's message for an error of an export.
QString failureText(const std::exception& error);
// The same for a run's failure; "" when it ended otherwise.
QString failureText(const ExportResult& result);

}  // namespace quirewell::ExportTexts
