#include "core/pdf/Verifier.h"

#include "core/base/FileBytes.h"
#include "core/export/ExportOptions.h"
#include "core/library/Library.h"
#include "core/pdf/PDFRenderer.h"
#include "core/pdf/PageComparison.h"
#include "core/platform/Locale.h"
#include "core/platform/Unicode.h"

namespace quirewell::Verifier {

std::string_view caseName(const Outcome& outcome) {
    static constexpr std::string_view names[] = {"matches",           "pdfChanged",         "messagesDiffer",
                                                 "conversationMissing", "messagesUnreadable", "notAnExport"};
    static_assert(std::size(names) == std::variant_size_v<Outcome>);
    return names[outcome.index()];
}

std::vector<std::string> keywordList(std::string_view keywords) {
    std::vector<std::string> list;
    if (keywords.empty()) return list;
    size_t start = 0;
    while (true) {
        const size_t comma = keywords.find(',', start);
        list.push_back(Unicode::trimmingWhiteSpaceAndNewlines(keywords.substr(start, comma - start)));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return list;
}

std::optional<VerificationRecord> recordInKeywords(const std::vector<std::string>& keywords) {
    for (const std::string& keyword : keywords)
        if (auto found = VerificationRecord::decode(keyword)) return found;
    std::string joined;
    for (const std::string& keyword : keywords) joined += keyword;
    return VerificationRecord::decode(joined);
}

std::optional<VerificationRecord> record(const PdfPages::Document& document) {
    return recordInKeywords(keywordList(document.keywords()));
}

std::optional<VerificationRecord> record(const std::filesystem::path& file) {
    const auto document = PdfPages::Document::open(file.string());
    if (!document) return std::nullopt;
    return record(*document);
}

std::string normalizedForTests(std::string_view text) { return PageComparison::normalized(text); }

Check compare(const VerificationRecord& record, const PdfPages::Document& file, const std::string& fileBytes,
              const PdfPages::Document& render, const std::string& renderBytes,
              const std::string& renderFingerprint, int64_t now) {
    Check check;
    if (renderFingerprint != record.fingerprint) {
        check.outcome = MessagesDiffer{record.messages, now, PageComparison::textDifferences(file, render)};
        return check;
    }
    // The same bytes are the same pages: nothing to read or draw.
    check.sameBytes = fileBytes == renderBytes;
    if (check.sameBytes) {
        check.outcome = Matches{file.pageCount(), record.messages, record.fingerprint};
        return check;
    }
    const PageComparison::Pages pages = PageComparison::differences(file, render);
    check.picturesDrawn = pages.picturesDrawn;
    if (pages.changed.empty())
        check.outcome = Matches{file.pageCount(), record.messages, record.fingerprint};
    else
        check.outcome = PdfChanged{pages.changed, record.fingerprint, !pages.textDiffers};
    return check;
}

namespace {

std::optional<ExportOptions> recordedOptions(const VerificationRecord& record) {
    const auto json = CanonicalJson::write(record.options);
    if (!json) return std::nullopt;
    try {
        return ExportOptions::fromJSON(*json);
    } catch (const ExportOptions::Failure&) {
        return std::nullopt;
    }
}

}  // namespace

Check check(std::shared_ptr<const std::string> bytes, Library& library, AttachmentMedia& media) {
    const auto file = PdfPages::Document::fromBytes(bytes);
    if (!file) return {NotAnExport{}};
    const auto found = record(*file);
    if (!found) return {NotAnExport{}};
    const auto options = recordedOptions(*found);
    if (!options) return {NotAnExport{}};
    const auto conversation = library.conversation(found->chats);
    if (!conversation) return {ConversationMissing{}};

    // Chats that joined the conversation after the export are left out, and
    // the names are the ones the export printed.
    MessageThread thread;
    try {
        thread = library.thread(library.narrowed(*conversation, found->chats), DateRange{found->start, found->end},
                                found->names);
    } catch (const std::exception&) {
        return {MessagesUnreadable{}};
    }
    const auto now = static_cast<int64_t>(thread.messages.size());
    PDFRenderer::Output output = PDFRenderer::render(thread, *options, now, media);
    // The file is an export: it is this machine that could not make the PDF again.
    if (output.failed || output.stopped || output.data.empty()) return {MessagesUnreadable{}};
    const auto renderBytes = std::make_shared<const std::string>(std::move(output.data));
    const auto render = PdfPages::Document::fromBytes(renderBytes);
    if (!render) return {MessagesUnreadable{}};
    return compare(*found, *file, *bytes, *render, *renderBytes, output.fingerprint, now);
}

Outcome verifyBytes(std::shared_ptr<const std::string> bytes, Library& library, AttachmentMedia& media) {
    return check(std::move(bytes), library, media).outcome;
}

Outcome verify(const std::filesystem::path& file, Library& library, AttachmentMedia& media) {
    auto bytes = FileBytes::read(file, maxFileBytes);
    if (!bytes) return NotAnExport{};
    return verifyBytes(std::make_shared<const std::string>(std::move(*bytes)), library, media);
}

}  // namespace quirewell::Verifier
