#pragma once
// Verifier: is a PDF an unchanged export of messages still in the store? It
// reads the verification record from the PDF's Keywords, loads the recorded
// chats for the recorded dates with the printed names, renders them again
// with the recorded options and compares the pages and the content
// fingerprint.
//
// No state: every operation runs on its caller's thread, which must be the one
// that uses the library.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/pdf/VerificationRecord.h"
#include "core/platform/PdfPages.h"

namespace quirewell {

class AttachmentMedia;
class Library;

namespace Verifier {

// The messages give the recorded fingerprint and every page is the same.
struct Matches {
    int64_t pages = 0;     // of the file
    int64_t messages = 0;  // of the record
    std::string fingerprint;
    friend bool operator==(const Matches&, const Matches&) = default;
};

// The messages give the recorded fingerprint, but pages of the file differ.
struct PdfChanged {
    std::vector<int64_t> pages;  // 1-based, ascending
    std::string fingerprint;
    bool picturesOnly = false;  // every listed page has the render's text
    friend bool operator==(const PdfChanged&, const PdfChanged&) = default;
};

// The messages in the store no longer give the recorded fingerprint.
struct MessagesDiffer {
    int64_t exported = 0;        // messages of the record
    int64_t now = 0;             // messages rendered now
    std::vector<int64_t> pages;  // whose text differs, 1-based, ascending; may be empty
    friend bool operator==(const MessagesDiffer&, const MessagesDiffer&) = default;
};

struct ConversationMissing {
    friend bool operator==(const ConversationMissing&, const ConversationMissing&) = default;
};
// Nothing could be compared on this machine: the store could not be read, or
// no PDF could be made from it.
struct MessagesUnreadable {
    friend bool operator==(const MessagesUnreadable&, const MessagesUnreadable&) = default;
};
struct NotAnExport {
    friend bool operator==(const NotAnExport&, const NotAnExport&) = default;
};

// Equal when the same case with equal payloads.
using Outcome = std::variant<Matches, PdfChanged, MessagesDiffer, ConversationMissing, MessagesUnreadable, NotAnExport>;

// "matches", "pdfChanged", "messagesDiffer", "conversationMissing",
// "messagesUnreadable", "notAnExport".
std::string_view caseName(const Outcome& outcome);

// The Keywords text as a list: split at commas, each piece trimmed.
std::vector<std::string> keywordList(std::string_view keywords);
// The first keyword that decodes, else all of them joined without separators.
std::optional<VerificationRecord> recordInKeywords(const std::vector<std::string>& keywords);
std::optional<VerificationRecord> record(const PdfPages::Document& document);
// None when the file cannot be opened as a PDF or carries no record.
std::optional<VerificationRecord> record(const std::filesystem::path& file);

// The page-text normal form used in the comparison.
std::string normalizedForTests(std::string_view text);

// An outcome with what it took to reach it.
struct Check {
    Outcome outcome = NotAnExport{};
    bool sameBytes = false;     // the file is byte for byte the fresh render
    int64_t picturesDrawn = 0;  // pages drawn to compare pictures, both sides counted
};

// The last two steps: the file against a fresh render of its record's
// messages, which gave `renderFingerprint` from `now` messages.
Check compare(const VerificationRecord& record, const PdfPages::Document& file, const std::string& fileBytes,
              const PdfPages::Document& render, const std::string& renderBytes,
              const std::string& renderFingerprint, int64_t now);

// The whole check of a file's bytes; never throws.
Check check(std::shared_ptr<const std::string> bytes, Library& library, AttachmentMedia& media);
Outcome verifyBytes(std::shared_ptr<const std::string> bytes, Library& library, AttachmentMedia& media);
// The file read once, then verifyBytes; a file that cannot be read is not an export.
Outcome verify(const std::filesystem::path& file, Library& library, AttachmentMedia& media);

// The largest file read for a check.
constexpr size_t maxFileBytes = (size_t{1} << 31) - 1;

}  // namespace Verifier
}  // namespace quirewell
