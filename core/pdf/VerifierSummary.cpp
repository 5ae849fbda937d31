#include "core/pdf/VerifierSummary.h"

#include "core/base/Utf8.h"
#include "core/export/Formats.h"
#include "core/text/InterfaceStrings.h"

namespace quirewell::Verifier {
namespace {

constexpr std::string_view compareSHA256 =
    "Here, compare this file's SHA-256 below with the one the sender gives you: if they are the same, it is "
    "exactly the file that was exported.";

// Sentences are looked up one by one and joined with a space.
struct Sentences {
    std::string_view localization;
    std::string text;

    Sentences& add(std::string_view english, const std::vector<std::string>& values = {}) {
        if (!text.empty()) text += ' ';
        text += InterfaceStrings::format(english, localization, values);
        return *this;
    }
};

struct Describe {
    std::string_view localization;
    const Locale& locale;

    std::string word(std::string_view english) const { return InterfaceStrings::text(english, localization); }
    Sentences sentences() const { return Sentences{localization, {}}; }
    // The one or the other English sentence for a count, by the language's plural rules.
    std::string_view counted(int64_t n, std::string_view one, std::string_view other) const {
        return InterfaceStrings::singular(n, localization) ? one : other;
    }

    Summary operator()(const Matches& m) const {
        auto detail = sentences();
        const std::string messages = locale.integer(m.messages);
        if (m.pages == 1)
            detail.add(counted(m.messages, "Its page matches the messages on this computer, word for word: %@ message.",
                               "Its page matches the messages on this computer, word for word: %@ messages."),
                       {messages});
        else
            detail.add(
                counted(m.messages, "All %lld pages match the messages on this computer, word for word: %@ message.",
                        "All %lld pages match the messages on this computer, word for word: %@ messages."),
                {locale.integer(m.pages), messages});
        detail.add("Fingerprint %@ …", {shortFingerprint(m.fingerprint)});
        return {word("This export is unchanged"), detail.text, true};
    }

    Summary operator()(const PdfChanged& c) const {
        const auto n = static_cast<int64_t>(c.pages.size());
        const std::string_view sentence =
            c.picturesOnly
                ? counted(n,
                          "The messages on this computer are the ones that were exported, but the pictures on page %@ "
                          "of this file are different.",
                          "The messages on this computer are the ones that were exported, but the pictures on pages %@ "
                          "of this file are different.")
                : counted(n,
                          "The messages on this computer are the ones that were exported, but the text on page %@ of "
                          "this file is different.",
                          "The messages on this computer are the ones that were exported, but the text on pages %@ of "
                          "this file is different.");
        return {word("This PDF was changed after it was exported"),
                sentences().add(sentence, {pageList(c.pages, localization)}).text, false};
    }

    Summary operator()(const MessagesDiffer& d) const {
        auto detail = sentences();
        if (d.exported == d.now)
            detail.add(
                "The messages on this computer no longer match this export (a message or an attachment is different).");
        else
            detail.add(counted(d.exported,
                               "The messages on this computer no longer match this export (it has %@ message, this "
                               "computer now has %@ on the same dates).",
                               "The messages on this computer no longer match this export (it has %@ messages, this "
                               "computer now has %@ on the same dates)."),
                       {locale.integer(d.exported), locale.integer(d.now)});
        if (!d.pages.empty())
            detail.add(counted(static_cast<int64_t>(d.pages.size()), "Differences on page %@.", "Differences on pages %@."),
                       {pageList(d.pages, localization)});
        detail.add("Messages deleted or edited since the export, or a history copied from another Mac, cause this too.");
        detail.add("If you deleted or edited messages since, this is expected: keep the original file — its SHA-256 "
                   "still shows it is the file you exported.");
        return {word("Doesn't match the messages on this computer"), detail.text, false};
    }

    Summary operator()(const ConversationMissing&) const {
        return {word("This conversation isn't on this computer"),
                sentences()
                    .add("Its pages can be compared with the messages only on a computer that has them.")
                    .add(compareSHA256)
                    .text,
                false};
    }

    Summary operator()(const MessagesUnreadable&) const {
        return {word("The pages can't be compared on this computer"),
                sentences()
                    .add("Quirewell can't read the Messages history here, so it can't compare the pages with the "
                         "messages.")
                    .add(compareSHA256)
                    .text,
                false};
    }

    Summary operator()(const NotAnExport&) const {
        return {word("Not a Quirewell export"),
                sentences()
                    .add("This PDF has no Quirewell verification record, so it can't be checked.")
                    .add("A PDF printed or saved again by another app loses it: check the original file Quirewell made.")
                    .text,
                false};
    }
};

}  // namespace

Summary summary(const Outcome& outcome, std::string_view localization, const Locale& locale) {
    return std::visit(Describe{localization, locale}, outcome);
}

std::string pageList(const std::vector<int64_t>& pages, std::string_view localization) {
    constexpr size_t shown = 8;
    std::vector<std::string> numbers;
    for (size_t i = 0; i < pages.size() && i < shown; ++i) numbers.push_back(std::to_string(pages[i]));
    if (pages.size() <= shown) return InterfaceStrings::list(numbers, localization);
    std::string list;
    for (const std::string& number : numbers) list += (list.empty() ? "" : ", ") + number;
    return InterfaceStrings::format("%@ and %lld more", localization, {list, std::to_string(pages.size() - shown)});
}

std::string shortFingerprint(std::string_view fingerprint) {
    std::string first;
    size_t count = 0;
    for (size_t i = 0; i < fingerprint.size() && count < 16; ++count) {
        const size_t start = i;
        Utf8::decodeOne(fingerprint, i);
        first.append(fingerprint.substr(start, i - start));
    }
    return Formats::grouped(first, 4);
}

}  // namespace quirewell::Verifier
