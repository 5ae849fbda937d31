#pragma once
// Verifier: is a PDF an unchanged export of messages still in the store? It
// reads the verification record from the PDF's Keywords, loads the recorded
// chats for the recorded dates with the printed names, renders them again
// with the recorded options and compares the pages and the content
// fingerprint. Where this computer draws pages as the export's did, pages are
// compared as pictures; where it draws them otherwise (other fonts or
// libraries), the words and pictures the pages show are compared instead.
//
// Every step is bounded: only regular files are read, pages whose drawing is
// far beyond an export's are never drawn, and a stop is answered between
// pages. Neither the file nor the render is held whole in memory: the render
// goes to a temporary file, and both are read a page at a time.
//
// No state: every operation runs on its caller's thread, which must be the one
// that uses the library.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/base/Control.h"
#include "core/pdf/PrintedFacts.h"
#include "core/pdf/VerificationRecord.h"
#include "core/pdf/VerifierFiles.h"
#include "core/pdffile/PdfPages.h"
#include "core/pdffile/PdfStructure.h"

namespace quirewell {

class AttachmentMedia;
class Library;

namespace Verifier {

// What the pages were drawn with that this computer's contacts and settings
// would draw otherwise, told beside the verdict: the record prints them as
// they were at the export, so a fresh render agrees with them.
struct Printed {
    struct Name {
        std::string address;
        std::string printed;  // the name the export printed
        std::string now;      // this computer's contacts' name, or the address written out
        friend bool operator==(const Name&, const Name&) = default;
    };
    std::vector<Name> names;
    std::string zone;  // the zone the times are printed in, when not this computer's
    std::string me;    // the name printed for the messages sent from the account, when one is
    friend bool operator==(const Printed&, const Printed&) = default;
};

// The messages give the recorded fingerprint and every page is the same.
struct Matches {
    int64_t pages = 0;     // of the file
    int64_t messages = 0;  // of the record
    std::string fingerprint;
    // False when this computer draws pages otherwise than the export's did:
    // the words and pictures were compared, not the look of the pages.
    bool lookCompared = true;
    Printed printed;
    friend bool operator==(const Matches&, const Matches&) = default;
};

// The messages give the recorded fingerprint, but the file differs from the
// export they make, or the record was changed.
struct PdfChanged {
    std::vector<int64_t> pages;  // of the file, 1-based, ascending
    std::string fingerprint;
    bool picturesOnly = false;  // every listed page has the render's text
    // What the file holds that an export never has.
    std::vector<PdfStructure::Addition> additions;
    // The pages are the store's, but the record says otherwise.
    bool recordEdited = false;
    // Pages not compared because drawing them would take far more than any export's.
    std::vector<int64_t> tooComplex;
    int64_t filePages = 0;    // of the file
    int64_t exportPages = 0;  // of the export; other than filePages when pages were added or removed
    friend bool operator==(const PdfChanged&, const PdfChanged&) = default;
};

// The messages in the store no longer give the recorded fingerprint.
struct MessagesDiffer {
    int64_t exported = 0;        // messages of the record
    int64_t now = 0;             // messages rendered now
    std::vector<int64_t> pages;  // of the file, whose text differs, 1-based, ascending; may be empty
    // With the recorded fingerprint: what the pages print beside the messages
    // that changed in the store since the export.
    std::vector<PrintedFacts::Kind> changed;
    Printed printed;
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
    enum class Reason {
        noRecord,         // a PDF without a verification record
        malformedRecord,  // a record that does not decode, or whose options do not
        notPdf,
        encrypted,        // opens only with a password
        missing,          // nothing to open at the place
        folder,
        notRegularFile,   // a device, a pipe or a socket
        tooLarge,         // larger than any export is read
        tooComplex,       // no page could be compared within the drawing budget
    };
    Reason reason = Reason::noRecord;
    friend bool operator==(const NotAnExport&, const NotAnExport&) = default;
};

// Equal when the same case with equal payloads.
using Outcome = std::variant<Matches, PdfChanged, MessagesDiffer, ConversationMissing, MessagesUnreadable, NotAnExport>;

// "matches", "pdfChanged", "messagesDiffer", "conversationMissing",
// "messagesUnreadable", "notAnExport".
std::string_view caseName(const Outcome& outcome);

// "noRecord", "malformedRecord", "notPdf", … as the reasons are named.
std::string_view reasonName(NotAnExport::Reason reason);
// "actions", "embeddedFiles", "formFields", "annotations", "userUnit", "pageBoxes".
std::string_view additionName(PdfStructure::Addition addition);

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
    bool stopped = false;       // the control stopped it; the outcome then says nothing
};

// One side of a comparison: a PDF as poppler and qpdf read it, what drawing
// each page takes (none over the budget) and the SHA-256 of its bytes.
struct Side {
    const PdfPages::Document& pages;
    const PdfStructure::File& structure;
    const std::vector<std::optional<PdfStructure::Drawing>>& drawings;
    const std::string& sha256;
};

// Throws Stopped when the control stops it.
std::vector<std::optional<PdfStructure::Drawing>> drawings(const PdfStructure::File& structure,
                                                           const Control& control = {});

// What the file is compared with: a fresh render of its record's messages,
// which gave `fingerprint` from `now` messages; whether this computer draws
// pages as the export's did, and where not, the pages' body and the line
// drawn only where a page breaks.
struct Render {
    Side side;
    std::string fingerprint;
    int64_t now = 0;
    bool sameRenderer = true;
    Rect body;
    std::string ignoredLine;
    std::map<std::string, std::string> facts;  // PrintedFacts of the render's thread
};

// The last steps: the file against the render.
Check compare(const VerificationRecord& record, const Side& file, const Render& render, const Control& control = {});

// The whole check of an open file whose bytes give `sha256`; never throws.
Check check(const OpenFile& file, const std::string& sha256, Library& library, AttachmentMedia& media,
            const Control& control = {});

// The largest file checked, far above any export's size.
constexpr size_t maxFileBytes = size_t{384} << 20;

// A file opened for a check, or why it is not. Only a regular file is opened,
// also through a link; a pipe, a device or a folder is refused at once,
// without waiting on it.
struct FileRead {
    std::shared_ptr<const OpenFile> file;  // with its sha256, when not refused
    std::optional<NotAnExport::Reason> refusal;
    std::optional<std::string> sha256;  // of a regular file, also one too large to check
};
FileRead readFile(const std::filesystem::path& file);

// The file opened once, then checked.
Outcome verify(const std::filesystem::path& file, Library& library, AttachmentMedia& media);

}  // namespace Verifier
}  // namespace quirewell
