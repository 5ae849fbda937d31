/*
 * Runs command-line PDF tools on a file through runCommand and turns their exit status and output
 * into strings a test can compare.
 */
#include "core/tests/support/StrictReaders.h"

#include "core/tests/support/TestSupport.h"

namespace quirewell::test {

std::string strictReaderComplaints(const std::filesystem::path& pdf) {
    const std::string file = shellQuote(pdf.string());
    std::string complaints;
    std::string said;
    const int checked = runCommand("qpdf --check " + file + " 2>&1", &said);
    // The output is searched as well as the status, so a warning alone is a complaint.
    if (checked != 0 || said.find("WARNING") != std::string::npos)
        complaints += "qpdf --check (exit " + std::to_string(checked) + "): " + said;
    const std::filesystem::path cleaned = pdf.string() + ".clean.pdf";
    const int cleanedStatus = runCommand("mutool clean " + file + " " + shellQuote(cleaned.string()) + " 2>&1", &said);
    // Removed before the verdict, so the copy does not stay behind either way.
    std::filesystem::remove(cleaned);
    if (cleanedStatus != 0 || said.find("repair") != std::string::npos || said.find("error") != std::string::npos)
        complaints += "mutool clean (exit " + std::to_string(cleanedStatus) + "): " + said;
    return complaints;
}

std::string pdfText(const std::filesystem::path& pdf, const std::string& options) {
    std::string text;
    // A failed run gives an empty string. The options are not quoted, so they can hold several
    // words.
    if (runCommand("pdftotext " + options + " " + shellQuote(pdf.string()) + " - 2>/dev/null", &text) != 0) return {};
    return text;
}

}  // namespace quirewell::test
