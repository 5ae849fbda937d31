#include "core/pdf/Verifier.h"

#include "core/pdf/PageComparison.h"
#include "core/platform/Locale.h"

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
        list.push_back(UnicodeText::trimmingWhiteSpaceAndNewlines(keywords.substr(start, comma - start)));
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

}  // namespace quirewell::Verifier
