/*
 * Carries out exports from start to finish and checks finished files. write() vets the
 * destination, hands the thread to the writer for its format and fills in the counts common to all
 * formats; exportBatch() loads conversations one at a time, claims a name for each and calls
 * write(). In both, a stop surfaces as a Failure of kind `stopped` naming the destination, whereas
 * preview() lets Stopped itself through. Preview and PDF export share the renderer, so a preview
 * costs a full rendering.
 */
#include "core/pdf/ExportJob.h"

#include <cerrno>
#include <system_error>

#include "core/base/Sha256.h"
#include "core/export/CSVExporter.h"
#include "core/export/ExportNames.h"
#include "core/export/HTMLExporter.h"
#include "core/export/Paper.h"
#include "core/library/Library.h"
#include "core/pdf/PDFRenderer.h"

namespace quirewell::ExportJob {

namespace fs = std::filesystem;

// A title and cover photo are kept only for the book layout and dropped for the others. A paper
// name other than "letter" or "a4", the empty one included, gives the paper of the current region.
ExportOptions options(ExportLayout layout, std::optional<std::string> title, std::optional<std::string> coverPhoto,
                      std::string meName, std::string_view paper, const TimeZone& zone, const Locale& locale,
                      Date now) {
    const Paper chosen = paper == "letter" ? Paper(Paper::letter)
                         : paper == "a4"   ? Paper(Paper::a4)
                                           : Paper::forCurrentRegion();
    const bool book = layout == ExportLayout::book;
    return ExportOptions(layout, chosen, zone, locale, std::nullopt, std::move(meName), true, std::nullopt, now,
                         ExportOptions::currentAppVersion(), ExportOptions::currentEdition,
                         book ? std::move(title) : std::nullopt, book ? std::move(coverPhoto) : std::nullopt);
}

// A best-effort sum that does not throw for file system errors: 0 when the folder cannot be
// opened, and the total so far when the walk breaks off. A file whose size cannot be read is left
// out.
int64_t folderSize(const fs::path& folder) {
    std::error_code error;
    fs::recursive_directory_iterator walk(folder, error);
    if (error) return 0;
    int64_t total = 0;
    for (const fs::recursive_directory_iterator end; walk != end; walk.increment(error)) {
        if (error) break;
        std::error_code sizeError;
        // symlink_status does not follow links, so a link to a file is not counted as a regular
        // file.
        if (!fs::is_regular_file(walk->symlink_status(sizeError))) continue;
        const uintmax_t size = walk->file_size(sizeError);
        if (!sizeError) total += static_cast<int64_t>(size);
    }
    return total;
}

namespace {

ExportFiles::Failure stopped(const fs::path& to) {
    return {ExportFiles::Failure::Kind::stopped, "the export to " + to.string() + " was stopped"};
}

// The digest of what is on disk now, never a cached one.
std::optional<std::string> writtenDigest(const fs::path& file) { return Sha256::fileHex(file); }

ExportFiles::Failure noPdf(const fs::path& to, const PDFRenderer::Output& output) {
    return {ExportFiles::Failure::Kind::cannotWrite, "cannot write " + to.string() + ": no PDF could be made" +
                                                         (output.failure.empty() ? "" : " (" + output.failure + ")")};
}

// The PDF goes to the temporary beside the destination as it is drawn.
Exported writePDF(const MessageThread& thread, const ExportOptions& options, const fs::path& to,
                  AttachmentMedia& media, const Run& run) {
    const auto total = static_cast<int64_t>(thread.messages.size());
    PDFRenderer::Output output;
    ExportFiles::writeFile(
        to,
        [&](ExportFiles::Sink& sink) {
            // The checks throw from inside the writer, so writeFile never sees a normal return for
            // a stopped, failed or empty document. The stop is tested first, so that it is
            // reported as a stop even if the output also counts as failed or empty.
            output = PDFRenderer::render(thread, options, total, media, run.control, sink, run.threads);
            if (output.stopped) throw stopped(to);
            if (output.failed || output.bytes == 0 || output.pages < 1) throw noPdf(to, output);
        },
        run.durability);
    Exported exported;
    exported.url = to;
    exported.pages = output.pages;
    // Read after writeFile has returned, when the file stands under its final name.
    exported.fileSHA256 = writtenDigest(to);
    exported.fingerprint = output.fingerprint;
    exported.bytes = output.bytes;
    return exported;
}

Exported writeHTML(const MessageThread& thread, const ExportOptions& options, const fs::path& to,
                   AttachmentMedia& media, const Run& run) {
    // The pages are built in a temporary folder and moved to the destination only once complete,
    // so a failed export leaves no half-written folder there.
    const fs::path temporary = ExportFiles::temporaryFolder(to);
    const auto removeTemporary = [&] {
        std::error_code ignored;
        fs::remove_all(temporary, ignored);
    };
    try {
        HTMLExporter::exportThread(thread, options, temporary, media);
    } catch (const fs::filesystem_error& error) {
        removeTemporary();
        const int code = error.code().value();
        // A full disk and an exhausted quota both count as no space; other file system errors
        // become cannotWrite with the system's message.
        throw ExportFiles::Failure(code == ENOSPC || code == EDQUOT ? ExportFiles::Failure::Kind::noSpace
                                                                    : ExportFiles::Failure::Kind::cannotWrite,
                                   "cannot write " + to.string() + ": " + error.code().message());
    } catch (...) {
        // Anything else is passed on unchanged after the cleanup, which lets write() still
        // recognize Stopped.
        removeTemporary();
        throw;
    }
    ExportFiles::placeFolder(temporary, to, run.durability);
    Exported exported;
    // The url names the page to open, while the bytes cover the whole folder with its attachments.
    exported.url = to / "index.html";
    exported.bytes = folderSize(to);
    return exported;
}

Exported writeCSV(const MessageThread& thread, const ExportOptions& options, const fs::path& to,
                  AttachmentMedia& media, const Run& run) {
    const uint64_t bytes = ExportFiles::writeFile(
        to, [&](ExportFiles::Sink& sink) { CSVExporter::write(thread, options, media, sink); }, run.durability);
    Exported exported;
    exported.url = to;
    exported.fileSHA256 = writtenDigest(to);
    exported.bytes = static_cast<int64_t>(bytes);
    return exported;
}

// The first free name of the batch's numbering, claimed.
fs::path claimName(const fs::path& folder, const std::string& name, ExportFormat format) {
    constexpr int64_t tries = 100000;
    // Numbers are tried from 1 upwards and the first successful claim wins; the last argument
    // tells claim() that an HTML export is a folder, not a file. The bound makes the search end
    // with a Failure instead of running on.
    for (int64_t k = 1; k <= tries; ++k) {
        const fs::path candidate = folder / ExportNames::numbered(name, format, k);
        if (ExportFiles::claim(candidate, format == ExportFormat::html)) return candidate;
    }
    throw ExportFiles::Failure(ExportFiles::Failure::Kind::destinationRefused,
                               "no free name for " + name + " in " + folder.string());
}

}  // namespace

Exported write(const MessageThread& thread, ExportFormat format, const ExportOptions& options, const fs::path& to,
               AttachmentMedia& media, const Run& run) {
    // Both checks come before any writer runs, so a refused or already stopped export writes
    // nothing.
    ExportFiles::refuseInside(to, run.storePlaces);
    if (run.control.stopRequested()) throw stopped(to);
    Exported exported;
    try {
        switch (format) {
            case ExportFormat::pdf: exported = writePDF(thread, options, to, media, run); break;
            case ExportFormat::html: exported = writeHTML(thread, options, to, media, run); break;
            case ExportFormat::csv: exported = writeCSV(thread, options, to, media, run); break;
        }
    } catch (const Stopped&) {
        // Callers thus handle one exception type, whether the stop came before the writing or
        // during it.
        throw stopped(to);
    }
    exported.messages = static_cast<int64_t>(thread.messages.size());
    exported.count = 1;
    // A CSV export reports no pictures, whatever the thread holds.
    exported.pictures = format == ExportFormat::csv ? 0 : thread.pictureCount();
    return exported;
}

Exported exportBatch(Library& library, const std::vector<Conversation>& conversations, const Batch& batch,
                     AttachmentMedia& media, const Run& run) {
    ExportFiles::refuseInside(batch.folder, run.storePlaces);
    Exported result;
    result.url = batch.folder;
    const double n = static_cast<double>(conversations.size());
    for (size_t i = 0; i < conversations.size(); ++i) {
        if (run.control.stopRequested()) throw stopped(batch.folder);
        MessageThread thread;
        try {
            // Only the stop is passed on, without the progress callback, because the batch reports
            // progress solely from the writing of each file.
            thread = library.thread(conversations[i], batch.range, std::nullopt, Control{run.control.stop, {}});
        } catch (const Stopped&) {
            throw stopped(batch.folder);
        }
        // Skipped before a name is claimed, so an empty conversation uses up no number and leaves
        // no file.
        if (thread.messages.empty()) {
            ++result.skipped;
            continue;
        }
        const fs::path target =
            claimName(batch.folder, ExportNames::fileName(thread, batch.zone, batch.words), batch.format);
        Run file{Control{run.control.stop, {}}, run.durability};
        // Each file's progress is scaled to its share of the batch: with 4 conversations, the
        // third at one half reports (2 + 0.5) / 4 = 0.625. Skipped conversations count in `n`, so
        // the value jumps past them.
        if (run.control.progress)
            file.control.progress = [&, i](double p) { run.control.progress((static_cast<double>(i) + p) / n); };
        try {
            result.messages += write(thread, batch.format, batch.options, target, media, file).messages;
        } catch (...) {
            // The claim is given up so that the name does not stay taken by an export that failed.
            // The exception then ends the batch; files finished earlier are not touched here.
            ExportFiles::releaseClaim(target);
            throw;
        }
    }
    // Of 10 conversations with 3 empty ones, 7 are counted as exported.
    result.count = static_cast<int64_t>(conversations.size()) - result.skipped;
    return result;
}

Preview preview(const MessageThread& thread, const ExportOptions& options, AttachmentMedia& media,
                const Control& control) {
    // The sink throws the bytes away. The whole document is still rendered, since the page count
    // and size are known only at its end.
    ExportFiles::Sink counted([](std::string_view) {});
    const auto total = static_cast<int64_t>(thread.messages.size());
    Preview result;
    const PDFRenderer::Output output =
        PDFRenderer::render(thread, options, total, media, control, counted, 0, &result.firstPage);
    if (output.stopped) throw Stopped();
    if (output.failed) throw ExportFiles::Failure(ExportFiles::Failure::Kind::cannotWrite,
                                                  "no PDF could be made (" + output.failure + ")");
    result.pages = output.pages;
    result.bytes = output.bytes;
    return result;
}

Verification verify(const fs::path& file, Library* library, AttachmentMedia& media, const Control& control) {
    Verifier::FileRead read = Verifier::readFile(file);
    // The result starts as a refusal, and the noRecord fallback is replaced below whenever the
    // file was not refused.
    Verification result{{Verifier::NotAnExport{read.refusal.value_or(Verifier::NotAnExport::Reason::noRecord)}},
                        read.sha256};
    if (read.refusal) return result;
    // Past the refusal, `file` and `sha256` are read without a test, so readFile must set both
    // whenever it gives no refusal.
    if (library) {
        result.check = Verifier::check(*read.file, *read.sha256, *library, media, control);
    } else {
        // Without a library there are no messages to compare with, so the answer goes only as far
        // as the file itself: a PDF with a record gives MessagesUnreadable, one without gives
        // noRecord, and a file that does not open as a PDF gives notPdf.
        const auto document = PdfPages::Document::open(read.file->path());
        if (document && Verifier::record(*document)) result.check.outcome = Verifier::MessagesUnreadable{};
        else result.check = {Verifier::NotAnExport{document ? Verifier::NotAnExport::Reason::noRecord
                                                            : Verifier::NotAnExport::Reason::notPdf}};
    }
    return result;
}

}  // namespace quirewell::ExportJob
