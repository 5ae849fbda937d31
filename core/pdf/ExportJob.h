#pragma once
// ExportJob: writing exports and checking them, the way the app and the
// developer tool both do it: the facts of a finished export, the options made
// from the settings, one export in any format, a batch into one folder, and
// the verification of a file read once.
//
// Every operation runs on its caller's thread; a batch uses the library, so it
// runs where the library is used.

#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/base/Control.h"
#include "core/export/ExportFiles.h"
#include "core/export/ExportOptions.h"
#include "core/library/MessageThread.h"
#include "core/pdf/Verifier.h"
#include "core/text/ExportText.h"

namespace quirewell {

class AttachmentMedia;
class Library;

namespace ExportJob {

// The facts of one finished export, or of a batch.
struct Exported {
    std::filesystem::path url;  // the file; HTML: its index.html; a batch: the folder
    std::optional<int64_t> pages;
    int64_t messages = 0;
    std::optional<std::string> fileSHA256;  // of the written file, read back from disk
    std::optional<std::string> fingerprint;
    int64_t count = 0;  // conversations written
    std::optional<int64_t> bytes;
    int64_t pictures = 0;  // attachments on this machine that are images or videos
    std::optional<std::filesystem::path> partOf;  // not filled here
    int64_t skipped = 0;  // conversations of a batch without messages in the range
    friend bool operator==(const Exported&, const Exported&) = default;
};

// Thrown by what needs an open library when there is none.
struct NoLibrary : std::exception {
    const char* what() const noexcept override { return "No Messages history is open."; }
};

// The options of an export started now. `meName` is the own name already
// chosen (the setting, or else the default); `paper` is the raw setting
// ("letter", "a4", anything else: the current region's paper). A record export
// takes no title and no cover photo.
ExportOptions options(ExportLayout layout, std::optional<std::string> title, std::optional<std::string> coverPhoto,
                      std::string meName, std::string_view paper, const TimeZone& zone, const Locale& locale,
                      Date now);

// The bytes of every regular file under the folder, hidden ones included;
// links are not followed; 0 when the folder cannot be read.
int64_t folderSize(const std::filesystem::path& folder);

// How a caller follows and stops a run. Both callbacks are called on the
// thread that runs the export; only a PDF render reports progress and can be
// stopped while it runs.
struct Run {
    Control control;
    ExportFiles::Durability durability = ExportFiles::Durability::synced;
    // Places no export may be written to or into: the open stores' files and
    // folders (Library::storePlaces).
    std::vector<std::filesystem::path> storePlaces;
    // How many threads draw a PDF; 0: as many as help. The bytes are the same.
    int threads = 0;
};

// One export of the thread to `to`: a PDF or CSV file replacing a file there,
// or an HTML folder (see ExportFiles::placeFolder for what it replaces).
// Throws ExportFiles::Failure (a PDF that could not be made is one; a run
// stopped by its caller ends with kind `stopped`); nothing is left half
// written. CSV and HTML exports, once begun, are not stopped.
Exported write(const MessageThread& thread, ExportFormat format, const ExportOptions& options,
               const std::filesystem::path& to, AttachmentMedia& media, const Run& run = {});

// What a batch fixes when it starts.
struct Batch {
    ExportFormat format;
    ExportOptions options;  // no title, no cover photo
    DateRange range;
    TimeZone zone;      // of the file names' dates
    ExportText words;   // of the file names: the interface's
    std::filesystem::path folder;
};

// Each conversation with messages in the range into the folder, under its
// file name, numbered " 2", " 3" … where the name is taken (each name is
// claimed before it is written). Progress runs from i/n to (i+1)/n while
// conversation i of n is written. A stop (also while a thread loads), a thread
// that cannot be loaded or a file that cannot be written ends the batch with
// that error, a stop as ExportFiles::Failure of kind `stopped`; the files
// written before it stay, and no partial or claimed-but-empty file does.
Exported exportBatch(Library& library, const std::vector<Conversation>& conversations, const Batch& batch,
                     AttachmentMedia& media, const Run& run = {});

// What the export sheet shows of a PDF before it is made: the pages and the
// bytes the export then gives, and its first page as a PDF of its own for the
// thumbnail. The PDF is drawn to nowhere, its bytes counted, so its memory
// does not grow with the thread. Throws `Stopped` when the control stops it
// (seen within a fraction of a second), ExportFiles::Failure when no PDF can
// be made.
struct Preview {
    int64_t pages = 0;
    int64_t bytes = 0;
    std::string firstPage;  // empty when it could not be drawn
};
Preview preview(const MessageThread& thread, const ExportOptions& options, AttachmentMedia& media,
                const Control& control);

struct Verification {
    Verifier::Check check;              // the outcome and what it took
    std::optional<std::string> sha256;  // of the bytes verified; none when unreadable
};
// Opens the file once and hashes its bytes, then verifies it through that
// descriptor, never holding it whole in memory. Without a
// library, a file with a verification record cannot be compared
// (`messagesUnreadable`) and any other is `notAnExport`. Only a regular file
// is read; a stop of the control ends the check with `check.stopped`.
Verification verify(const std::filesystem::path& file, Library* library, AttachmentMedia& media,
                    const Control& control = {});

}  // namespace ExportJob
}  // namespace quirewell
