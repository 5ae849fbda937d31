#pragma once
// What readers nobody here wrote say of a PDF file.

#include <filesystem>
#include <string>

namespace quirewell::test {

// What qpdf's check and mutool's clean (which repairs a file it finds damaged)
// complain of; empty when both take the file as it is.
std::string strictReaderComplaints(const std::filesystem::path& pdf);

// The file's text as pdftotext gives it (`options` before the file name).
std::string pdfText(const std::filesystem::path& pdf, const std::string& options = "");

}  // namespace quirewell::test
