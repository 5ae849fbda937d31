/*
 * Decides whether a PDF is still the export its record describes, by rendering the recorded
 * messages again and comparing the two. verify() has readFile() open and hash the file; check()
 * then finds the record in the keywords, looks up the conversation and renders it to a temporary
 * file through renderAgain(). Unless bytes and fingerprint already agree, both sides go to
 * compare(), which settles the outcome from the fingerprints, the pages, the additions and the
 * page counts. A stop travels as the Stopped exception and ends as a check with `stopped` set, not
 * as a finding about the file.
 */
#include "core/pdf/Verifier.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <set>

#include "core/base/Sha256.h"
#include "core/export/ExportOptions.h"
#include "core/intl/Locale.h"
#include "core/intl/Unicode.h"
#include "core/library/Library.h"
#include "core/pdf/PDFRenderer.h"
#include "core/pdf/PageComparison.h"
#include "core/render/RendererIdentity.h"
#include "core/text/ExportText.h"
#include "core/tz/TimeZone.h"

namespace quirewell::Verifier {

std::string_view caseName(const Outcome& outcome) {
    // Looked up by the variant's index, so the names must stand in the order of Outcome's
    // alternatives. The assertion below proves their number, not their order.
    static constexpr std::string_view names[] = {"matches",           "pdfChanged",         "messagesDiffer",
                                                 "conversationMissing", "messagesUnreadable", "notAnExport"};
    static_assert(std::size(names) == std::variant_size_v<Outcome>);
    return names[outcome.index()];
}

std::string_view reasonName(NotAnExport::Reason reason) {
    // Looked up by the enumerator's value, so a reason added or moved in the enum needs the same
    // change here.
    static constexpr std::string_view names[] = {"noRecord", "malformedRecord", "notPdf",   "encrypted", "missing",
                                                 "folder",   "notRegularFile",  "tooLarge", "tooComplex"};
    return names[static_cast<size_t>(reason)];
}

std::string_view additionName(PdfStructure::Addition addition) {
    static constexpr std::string_view names[] = {"actions",     "embeddedFiles", "formFields",
                                                 "annotations", "userUnit",      "pageBoxes"};
    return names[static_cast<size_t>(addition)];
}

std::vector<std::string> keywordList(std::string_view keywords) {
    std::vector<std::string> list;
    // Without this an empty string would give a list of one empty keyword.
    if (keywords.empty()) return list;
    size_t start = 0;
    while (true) {
        const size_t comma = keywords.find(',', start);
        // For the last piece `comma` is npos, and substr cuts the oversized length at the end of
        // the text. "a, b" gives "a" and "b"; "a," gives "a" and an empty keyword.
        list.push_back(Unicode::trimmingWhiteSpaceAndNewlines(keywords.substr(start, comma - start)));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return list;
}

std::optional<VerificationRecord> recordInKeywords(const std::vector<std::string>& keywords) {
    for (const std::string& keyword : keywords)
        if (auto found = VerificationRecord::decode(keyword)) return found;
    // A record broken over several keywords does not decode from one piece, since its payload ends
    // at the comma. Joined with nothing between them, the pieces make one payload again.
    std::string joined;
    for (const std::string& keyword : keywords) joined += keyword;
    return VerificationRecord::decode(joined);
}

std::optional<VerificationRecord> record(const PdfPages::Document& document) {
    return recordInKeywords(keywordList(document.keywords()));
}

std::optional<VerificationRecord> record(const std::filesystem::path& file) {
    // Going through readFile() turns down a folder, a pipe or an oversized file before it is
    // opened as a PDF.
    const FileRead read = readFile(file);
    if (!read.file) return std::nullopt;
    const auto document = PdfPages::Document::open(read.file->path());
    if (!document) return std::nullopt;
    return record(*document);
}

std::string normalizedForTests(std::string_view text) { return PageComparison::normalized(text); }

namespace {

using PdfStructure::Drawing;
using Drawings = std::vector<std::optional<Drawing>>;

std::optional<ExportOptions> recordedOptions(const VerificationRecord& record) {
    // The record holds the options as a JSON value and ExportOptions reads text, so they are
    // written out once more. Failing at either step gives none, which check() reports as a
    // malformed record.
    const auto json = CanonicalJson::write(record.options);
    if (!json) return std::nullopt;
    try {
        return ExportOptions::fromJSON(*json);
    } catch (const ExportOptions::Failure&) {
        return std::nullopt;
    }
}

// 0-based pages of the side that are over the drawing budget.
std::set<int> overBudget(const Drawings& drawings) {
    std::set<int> pages;
    for (size_t i = 0; i < drawings.size(); ++i)
        if (!drawings[i]) pages.insert(static_cast<int>(i));
    return pages;
}

std::vector<int64_t> oneBased(const std::set<int>& pages) {
    std::vector<int64_t> numbers;
    for (const int page : pages) numbers.push_back(page + 1);
    return numbers;
}

// Pages of the file only: a page the file lacks is told by the page counts.
std::vector<int64_t> inFile(std::vector<int64_t> pages, int64_t filePages) {
    // With a file of 11 pages and a render of 12, a difference on page 12 is dropped here and
    // shows as 11 against 12 in the outcome.
    std::erase_if(pages, [&](int64_t page) { return page > filePages; });
    return pages;
}

struct PageVerdict {
    std::vector<int64_t> changed;  // of the file
    bool textDiffers = false;
    int64_t picturesDrawn = 0;
};

// The pages that differ between the file and the render: as pictures where
// the renderer is the same, by what they show where it is not.
PageVerdict pageVerdict(const Side& file, const Render& render, const Control& control) {
    PageVerdict verdict;
    const std::set<int> skipped = overBudget(file.drawings);
    if (render.sameRenderer) {
        // Pages drawn from equal objects (a file rewritten by another program) draw the same pixels.
        const auto sameDrawing = [&](int page) {
            // Without a digest for the file's page the answer is no, so two absent digests do not
            // pass as equal drawings.
            const auto drawn = file.structure.pageDigest(page);
            return drawn && drawn == render.side.structure.pageDigest(page);
        };
        const PageComparison::Pages pages =
            PageComparison::differences(file.pages, render.side.pages, skipped, control, sameDrawing);
        verdict.changed = pages.changed;
        verdict.textDiffers = pages.textDiffers;
        verdict.picturesDrawn = pages.picturesDrawn;
    } else {
        // Pixels of two renderers can differ though nothing was edited. Each side is therefore
        // reduced to what it shows, with the same body and ignored line, and the results are
        // compared.
        const auto fileShows = PageComparison::shown(file.pages, file.drawings, render.body, render.ignoredLine, control);
        const auto renderShows =
            PageComparison::shown(render.side.pages, render.side.drawings, render.body, render.ignoredLine, control);
        verdict.changed = PageComparison::partings(fileShows, renderShows);
        verdict.textDiffers = fileShows.words != renderShows.words;
        // A page over the budget has no drawing to compare, so it counts as changed. It may be
        // listed already: 2, 5 with 5 added becomes 2, 5, 5. The sort must come before
        // std::unique, which drops only equal neighbours.
        for (const int page : skipped) verdict.changed.push_back(page + 1);
        std::sort(verdict.changed.begin(), verdict.changed.end());
        verdict.changed.erase(std::unique(verdict.changed.begin(), verdict.changed.end()), verdict.changed.end());
    }
    verdict.changed = inFile(std::move(verdict.changed), file.pages.pageCount());
    return verdict;
}

}  // namespace

// Gives one entry for each page, at its 0-based index; overBudget() relies on that and on an empty
// entry marking a page over the budget. The stop is looked at before each page, and Stopped passes
// to the caller.
Drawings drawings(const PdfStructure::File& structure, const Control& control) {
    Drawings all;
    for (int i = 0; i < structure.pageCount(); ++i) {
        control.throwIfStopped();
        all.push_back(structure.drawing(i));
    }
    return all;
}

// Sorts the findings by their likely cause. Another fingerprint means other messages, unless the
// pages show no difference, which points to the record. With equal fingerprints, a match needs
// equal pages, no additions and equal page counts; failing that, moved facts are considered, and
// what is left is a changed PDF.
Check compare(const VerificationRecord& record, const Side& file, const Render& render, const Control& control) {
    Check check;
    const int64_t filePages = file.pages.pageCount();
    // Where this computer draws otherwise, the render's page count is its own,
    // and the record's is the export's.
    const int64_t exportPages = render.sameRenderer ? render.side.pages.pageCount() : record.pages;
    try {
        if (render.fingerprint != record.fingerprint) {
            // With the same renderer the text is compared first, and pageVerdict() replaces this
            // verdict only if the text and the page counts agree. With another renderer
            // pageVerdict() is the only comparison.
            PageVerdict verdict;
            if (render.sameRenderer)
                verdict.changed = inFile(PageComparison::textDifferences(file.pages, render.side.pages,
                                                                         overBudget(file.drawings), control),
                                         filePages);
            const bool sameText = verdict.changed.empty() && filePages == exportPages;
            // Pictures are drawn only to tell an edited record from other messages.
            if (!render.sameRenderer || sameText) verdict = pageVerdict(file, render, control);
            check.picturesDrawn = verdict.picturesDrawn;
            // The store gives these very pages: it is the record that was changed.
            if (verdict.changed.empty() && filePages == exportPages && file.structure.additions().empty()) {
                PdfChanged changed{{}, record.fingerprint, false};
                changed.recordEdited = true;
                changed.filePages = changed.exportPages = filePages;
                check.outcome = changed;
            } else {
                check.outcome = MessagesDiffer{record.messages, render.now, verdict.changed};
            }
            return check;
        }
        // The same bytes are the same pages: nothing to read or draw.
        check.sameBytes = file.sha256 == render.side.sha256;
        if (check.sameBytes) {
            check.outcome = Matches{filePages, record.messages, record.fingerprint, render.sameRenderer};
            return check;
        }
        // Form fields or actions can be added while the drawn pages stay alike, so an addition
        // bars a match by itself.
        const std::vector<PdfStructure::Addition> additions = file.structure.additions();
        const PageVerdict verdict = pageVerdict(file, render, control);
        check.picturesDrawn = verdict.picturesDrawn;
        // The counts are tested as well, because pageVerdict() leaves out pages that only the
        // render has.
        if (verdict.changed.empty() && additions.empty() && filePages == exportPages) {
            check.outcome = Matches{filePages, record.messages, record.fingerprint, render.sameRenderer};
            return check;
        }
        // The messages are the same, but what the pages print beside them moved on.
        if (const auto moved = PrintedFacts::changed(record.facts, render.facts); !moved.empty() && additions.empty()) {
            // A moved fact can account for pages that differ, but not for something added to the
            // file, so a file with additions goes on to PdfChanged.
            check.outcome = MessagesDiffer{record.messages, render.now, verdict.changed, moved};
            return check;
        }
        // The third field is true only when some page differs and the text does not, as with a
        // replaced picture.
        PdfChanged changed{verdict.changed, record.fingerprint, !verdict.textDiffers && !verdict.changed.empty()};
        changed.additions = additions;
        changed.tooComplex = oneBased(overBudget(file.drawings));
        changed.filePages = filePages;
        changed.exportPages = exportPages;
        check.outcome = changed;
    } catch (const Stopped&) {
        // Callers must look at `stopped` first: MessagesUnreadable only fills the outcome here.
        check.stopped = true;
        check.outcome = MessagesUnreadable{};
    }
    return check;
}

namespace {

Check refused(NotAnExport::Reason reason) { return {NotAnExport{reason}}; }

Printed printedOtherwise(const VerificationRecord& record, const ExportOptions& options,
                         const Conversation& conversation) {
    Printed printed;
    for (const Participant& participant : conversation.participants) {
        // Someone the record does not list is passed over, since there is no printed name to set
        // beside today's.
        const auto recorded = record.names.find(participant.address);
        if (recorded == record.names.end() || recorded->second == participant.displayName()) continue;
        printed.names.push_back({participant.address, recorded->second, participant.displayName()});
    }
    // The zone is told only where the export names one and it is not this computer's.
    if (!options.timeZoneID.empty() && options.timeZoneID != TimeZone::current().identifier())
        printed.zone = options.timeZoneID;
    printed.me = options.meName;
    return printed;
}

void tell(Outcome& outcome, const Printed& printed) {
    // get_if gives null for the other outcomes, which stay as they are.
    if (auto* matches = std::get_if<Matches>(&outcome)) matches->printed = printed;
    if (auto* differ = std::get_if<MessagesDiffer>(&outcome)) differ->printed = printed;
}

Check stoppedCheck() {
    Check stopped{MessagesUnreadable{}};
    stopped.stopped = true;
    return stopped;
}

// The fresh render of the record's messages, in a temporary file.
struct Rendered {
    // Holds the temporary file whose path check() opens again, so it has to be kept until the
    // comparison is over.
    std::unique_ptr<RenderFile> file;
    PDFRenderer::Output output;
    std::string sha256;
    int64_t now = 0;
    std::map<std::string, std::string> facts;
};

// Repeats the export with the record's chats, dates, names and options; of `control` only the stop
// is passed on. None means that the render failed, while a stop is thrown.
std::optional<Rendered> renderAgain(const VerificationRecord& record, const ExportOptions& options,
                                    const Conversation& conversation, Library& library, AttachmentMedia& media,
                                    const Control& control) {
    // Chats that joined the conversation after the export are left out, and
    // the names are the ones the export printed.
    const MessageThread thread = library.thread(library.narrowed(conversation, record.chats),
                                                DateRange{record.start, record.end}, record.names,
                                                Control{control.stop, {}});
    Rendered rendered{std::make_unique<RenderFile>()};
    rendered.now = static_cast<int64_t>(thread.messages.size());
    rendered.output = PDFRenderer::render(thread, options, rendered.now, media, Control{control.stop, {}},
                                          rendered.file->sink());
    // Tested before `failed` and before finish(), so that a stopped render is neither taken for a
    // failed one nor hashed half written.
    if (rendered.output.stopped) throw Stopped();
    // The file is an export: it is this machine that could not make the PDF again.
    if (rendered.output.failed) return std::nullopt;
    rendered.sha256 = rendered.file->finish();
    // Taken while the thread is still here, for it goes when this returns.
    rendered.facts = PrintedFacts::of(thread);
    return rendered;
}

}  // namespace

// Expects an opened file and the SHA-256 of its bytes, as readFile() gives them. What the file
// says about itself is read first, and the messages are rendered only once the record, its options
// and its conversation are all found.
Check check(const OpenFile& opened, const std::string& sha256, Library& library, AttachmentMedia& media,
            const Control& control) {
    const std::string path = opened.path();
    PdfPages::Refusal refusal = PdfPages::Refusal::notPdf;
    const auto file = PdfPages::Document::open(path, &refusal);
    if (!file)
        return refused(refusal == PdfPages::Refusal::locked ? NotAnExport::Reason::encrypted
                                                            : NotAnExport::Reason::notPdf);
    // Kept beside the decoded record to tell two failures apart: without the prefix there is no
    // record, and with it there is one that does not decode.
    const std::string keywords = file->keywords();
    const auto found = record(*file);
    if (!found)
        return refused(keywords.find(VerificationRecord::prefix) == std::string::npos
                           ? NotAnExport::Reason::noRecord
                           : NotAnExport::Reason::malformedRecord);
    const auto options = recordedOptions(*found);
    if (!options) return refused(NotAnExport::Reason::malformedRecord);
    const auto conversation = library.conversation(found->chats);
    if (!conversation) return {ConversationMissing{}};

    std::optional<Rendered> rendered;
    // Reading the messages and rendering them can both throw. A stop becomes a stopped check;
    // another standard exception means that the messages could not be had, which says nothing
    // against the file.
    try {
        rendered = renderAgain(*found, *options, *conversation, library, media, control);
    } catch (const Stopped&) {
        return stoppedCheck();
    } catch (const std::exception&) {
        return {MessagesUnreadable{}};
    }
    if (!rendered) return {MessagesUnreadable{}};
    const Printed printed = printedOtherwise(*found, *options, *conversation);
    // A record that names no renderer does not count as the same one, so its pages are compared by
    // what they show.
    const bool sameRenderer = found->renderer == RendererIdentity::current();
    // The same bytes are the same pages: nothing more to read or draw.
    if (rendered->sha256 == sha256 && rendered->output.fingerprint == found->fingerprint) {
        Check same{Matches{file->pageCount(), found->messages, found->fingerprint, sameRenderer, printed}};
        same.sameBytes = true;
        return same;
    }
    // The file's drawings are read only now that its bytes differ, and after
    // the render has let its thread go: qpdf keeps every object of a long
    // file it has read, and the memory that took stays with the process.
    const auto structure = PdfStructure::File::open(path);
    if (!structure) return refused(NotAnExport::Reason::notPdf);
    Drawings fileDrawings;
    try {
        fileDrawings = drawings(*structure, control);
    } catch (const Stopped&) {
        return stoppedCheck();
    }
    // Refuses only when every page is over the budget: with 2 of 3 pages over it the check goes
    // on. The test for an empty list keeps 0 == 0 from refusing a file without pages.
    if (!fileDrawings.empty() && overBudget(fileDrawings).size() == fileDrawings.size())
        return refused(NotAnExport::Reason::tooComplex);
    const std::string renderPath = rendered->file->file().path();
    const auto render = PdfPages::Document::open(renderPath);
    const auto renderStructure = PdfStructure::File::open(renderPath);
    if (!render || !renderStructure) return {MessagesUnreadable{}};
    Drawings renderDrawings;
    try {
        // With the same renderer the pages are compared without the render's drawings, so the list
        // stays empty and the work is spared.
        if (!sameRenderer) renderDrawings = drawings(*renderStructure, control);
    } catch (const Stopped&) {
        return stoppedCheck();
    }
    // The body and the ignored line follow from the record's own options, with which the render
    // was made. Only the comparison between two renderers uses them.
    const Render against{Side{*render, *renderStructure, renderDrawings, rendered->sha256},
                         rendered->output.fingerprint,
                         rendered->now,
                         sameRenderer,
                         PDFRenderer::geometry(options->paper, options->layout).content,
                         std::string(options->words().text(ExportText::Key::continuedNext)),
                         std::move(rendered->facts)};
    Check result = compare(*found, Side{*file, *structure, fileDrawings, sha256}, against, control);
    tell(result.outcome, printed);
    return result;
}

// Gives either an open file with its hash or a refusal, so a caller that finds no refusal may use
// both.
FileRead readFile(const std::filesystem::path& path) {
    FileRead read;
    // Non-blocking, so that a pipe in place of the file cannot hold the open;
    // what the descriptor is, not the name, decides.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        // Opening a folder for reading normally succeeds, and the fstat() below then tells what it
        // is.
        read.refusal = errno == EISDIR ? NotAnExport::Reason::folder : NotAnExport::Reason::missing;
        return read;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        read.refusal = NotAnExport::Reason::missing;
    } else if (S_ISDIR(info.st_mode)) {
        read.refusal = NotAnExport::Reason::folder;
    } else if (!S_ISREG(info.st_mode)) {
        read.refusal = NotAnExport::Reason::notRegularFile;
    } else {
        read.sha256 = Sha256::streamHex(fd);
        if (info.st_size < 0 || static_cast<uintmax_t>(info.st_size) > maxFileBytes) {
            read.refusal = NotAnExport::Reason::tooLarge;
        } else if (!read.sha256) {
            read.refusal = NotAnExport::Reason::tooLarge;  // unreadable to its end
        } else {
            // The descriptor now belongs to OpenFile, and this return skips the close() below,
            // which would take it from under the file in use. The refusals fall through to that
            // close().
            read.file = std::make_shared<const OpenFile>(fd);
            return read;
        }
    }
    ::close(fd);
    return read;
}

Outcome verify(const std::filesystem::path& file, Library& library, AttachmentMedia& media) {
    const FileRead read = readFile(file);
    if (read.refusal) return NotAnExport{*read.refusal};
    return check(*read.file, *read.sha256, library, media).outcome;
}

}  // namespace quirewell::Verifier
