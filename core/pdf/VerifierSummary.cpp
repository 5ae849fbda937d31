/*
 * Turns the outcome of a check into the text shown to the user: a headline, a detail text and a
 * flag that is true only for a match. summary() visits the outcome with Describe, whose overload
 * for that case collects its sentences in a Sentences object, which translates each one and
 * handles the spacing between them. The English sentence doubles as the lookup key, so singular
 * and plural forms are chosen before the lookup. Page lists and fingerprints are shortened by the
 * two helpers at the end. Nothing is compared again here: the text rests wholly on the payload of
 * the outcome.
 */
#include "core/pdf/VerifierSummary.h"

#include <algorithm>
#include <iterator>

#include "core/base/Utf8.h"
#include "core/export/Formats.h"
#include "core/store/Conversation.h"
#include "core/text/InterfaceStrings.h"

namespace quirewell::Verifier {
namespace {

// Added to the two outcomes in which nothing on this computer could be compared, where the file's
// own hash is the check that is left.
constexpr std::string_view compareSHA256 =
    "Here, compare this file's SHA-256 below with the one the sender gives you: if they are the same, it is "
    "exactly the file that was exported.";

// Sentences are looked up one by one and joined with a space.
struct Sentences {
    // Borrowed, not copied: the caller's string must outlive this object.
    std::string_view localization;
    std::string text;

    // Holds for one sentence only, since add() clears it. The break is written by the next add(),
    // so a paragraph that gets no sentence leaves no blank lines at the end.
    bool paragraph = false;  // the next sentence begins a paragraph

    // The values fill the placeholders in order. The English text is a key into the translations,
    // so rewording it here means changing it there as well.
    Sentences& add(std::string_view english, const std::vector<std::string>& values = {}) {
        if (!text.empty()) text += paragraph ? "\n\n" : " ";
        paragraph = false;
        text += InterfaceStrings::format(english, localization, values);
        return *this;
    }
};

// One overload for each alternative of Outcome. It keeps a reference to the locale, so it must not
// outlive the call that made it.
struct Describe {
    std::string_view localization;
    const Locale& locale;

    std::string word(std::string_view english) const { return InterfaceStrings::text(english, localization); }
    Sentences sentences() const { return Sentences{localization, {}}; }
    // The one or the other English sentence for a count, by the language's plural rules.
    std::string_view counted(int64_t n, std::string_view one, std::string_view other) const {
        // Both forms have to be written out in full, as each is looked up as a sentence of its
        // own. The language decides which numbers count as singular, so n == 1 is not tested here.
        return InterfaceStrings::singular(n, localization) ? one : other;
    }

    // Beside the verdict, in a paragraph of its own: what was printed
    // otherwise than this computer would.
    void tell(Sentences& detail, const Printed& printed) const {
        // With no text before it there is nothing to set apart, so the first sentence then starts
        // without a break.
        detail.paragraph = !detail.text.empty();
        for (const Printed::Name& name : printed.names)
            detail.add("Printed names: %@ as %@; this computer's contacts say %@.",
                       {Participant::format(name.address), name.printed, name.now});
        // An empty name or zone means there is nothing to tell, so its sentence is left out.
        if (!printed.me.empty()) detail.add("Messages sent from this account are printed as from %@.", {printed.me});
        if (!printed.zone.empty()) detail.add("Times in %@.", {printed.zone});
    }

    Summary operator()(const Matches& m) const {
        auto detail = sentences();
        const std::string messages = locale.integer(m.messages);
        // Two numbers can vary, but counted() weighs only one, so the single page gets its own
        // wording and the message count picks the form. Three pages with one message give "All 3
        // pages … 1 message."
        if (m.pages == 1)
            detail.add(counted(m.messages, "Its page matches the messages on this computer, word for word: %@ message.",
                               "Its page matches the messages on this computer, word for word: %@ messages."),
                       {messages});
        else
            detail.add(
                counted(m.messages, "All %lld pages match the messages on this computer, word for word: %@ message.",
                        "All %lld pages match the messages on this computer, word for word: %@ messages."),
                {locale.integer(m.pages), messages});
        // A match on words and pictures alone is a narrower finding, so the text says so while the
        // headline and the flag stay the same.
        if (!m.lookCompared)
            detail.add("The words and pictures were compared, not the look of the pages: this computer draws them "
                       "with other fonts or libraries.");
        detail.add("Fingerprint %@ …", {shortFingerprint(m.fingerprint)});
        tell(detail, m.printed);
        return {word("This export is unchanged"), detail.text, true};
    }

    Summary operator()(const PdfChanged& c) const {
        auto detail = sentences();
        // The findings below are independent of each other, so one file can get several of these
        // sentences, in this order.
        if (c.recordEdited)
            detail.add("The pages match the messages on this computer, but the verification record in this file was "
                       "changed.");
        if (!c.additions.empty())
            detail.add("This file holds what an export never does: %@.", {additionList(c.additions)});
        std::vector<int64_t> compared;
        // Pages too complex to draw get their own sentence below, so they are taken out here and
        // not reported as different. Pages 2, 5 and 9 with 5 too complex leave 2 and 9.
        // set_difference needs both lists in ascending order.
        std::set_difference(c.pages.begin(), c.pages.end(), c.tooComplex.begin(), c.tooComplex.end(),
                            std::back_inserter(compared));
        if (!compared.empty()) {
            const auto n = static_cast<int64_t>(compared.size());
            const std::string_view sentence =
                c.picturesOnly
                    ? counted(n,
                              "The messages on this computer are the ones that were exported, but the pictures on "
                              "page %@ of this file are different.",
                              "The messages on this computer are the ones that were exported, but the pictures on "
                              "pages %@ of this file are different.")
                    : counted(n,
                              "The messages on this computer are the ones that were exported, but the text on page "
                              "%@ of this file is different.",
                              "The messages on this computer are the ones that were exported, but the text on pages "
                              "%@ of this file is different.");
            detail.add(sentence, {pageList(compared, localization)});
        }
        if (!c.tooComplex.empty())
            detail.add(counted(static_cast<int64_t>(c.tooComplex.size()),
                               "Page %@ draws far more than an export ever does, so it was not compared.",
                               "Pages %@ draw far more than an export ever does, so they were not compared."),
                       {pageList(c.tooComplex, localization)});
        // The file's count picks the form, as only that number stands before the word "page":
        // "This file has 1 page; the export had 3."
        if (c.filePages != c.exportPages)
            detail.add(counted(c.filePages, "This file has %lld page; the export had %lld.",
                               "This file has %lld pages; the export had %lld."),
                       {locale.integer(c.filePages), locale.integer(c.exportPages)});
        return {word("This PDF was changed after it was exported"), detail.text, false};
    }

    std::string additionList(const std::vector<PdfStructure::Addition>& additions) const {
        // Indexed by the value of the enum, so the order must follow PdfStructure::Addition, and a
        // new addition needs a name here too, or the lookup reads past the end.
        static constexpr std::string_view names[] = {"scripts or other actions", "embedded files", "form fields",
                                                     "notes drawn over the pages", "a changed page unit",
                                                     "other page boxes"};
        std::string list;
        for (const PdfStructure::Addition addition : additions) {
            if (!list.empty()) list += ", ";
            list += word(names[static_cast<size_t>(addition)]);
        }
        return list;
    }

    Summary operator()(const MessagesDiffer& d) const {
        auto detail = sentences();
        // Here the messages still give the recorded fingerprint, so this branch returns before the
        // advice about deleted or edited messages, which would not apply.
        if (!d.changed.empty()) {
            std::string list;
            for (const PrintedFacts::Kind kind : d.changed) {
                if (!list.empty()) list += ", ";
                // Every kind other than readTimes gets the second phrase, so a new kind needs a
                // case of its own here.
                list += word(kind == PrintedFacts::Kind::readTimes ? "when messages were read"
                                                                  : "who takes part in the conversation");
            }
            detail.add("The messages are the ones that were exported, but what the pages print beside them has "
                       "changed on this computer since: %@.",
                       {list});
            if (!d.pages.empty())
                detail.add(counted(static_cast<int64_t>(d.pages.size()), "Differences on page %@.",
                                   "Differences on pages %@."),
                           {pageList(d.pages, localization)});
            tell(detail, d.printed);
            return {word("Doesn't match the messages on this computer"), detail.text, false};
        }
        // Equal counts would tell the reader nothing, so with 120 and 120 the text speaks of a
        // different message or attachment; with 120 and 118 it gives both numbers.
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
        // The list may be empty although the messages differ; the sentence is then left out.
        if (!d.pages.empty())
            detail.add(counted(static_cast<int64_t>(d.pages.size()), "Differences on page %@.", "Differences on pages %@."),
                       {pageList(d.pages, localization)});
        detail.add("Messages deleted or edited since the export, or a history copied from another Mac, cause this too.");
        detail.add("If you deleted or edited messages since, this is expected: keep the original file — its SHA-256 "
                   "still shows it is the file you exported.");
        tell(detail, d.printed);
        return {word("Doesn't match the messages on this computer"), detail.text, false};
    }

    Summary operator()(const ConversationMissing&) const {
        // add() returns a reference to the temporary, which lives until the end of the full
        // expression, so its text is copied out in time.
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

    Summary operator()(const NotAnExport& n) const {
        using Reason = NotAnExport::Reason;
        auto detail = sentences();
        // Without a default, a compiler that warns about unhandled enum values can point out a new
        // reason that has no sentence yet.
        switch (n.reason) {
            case Reason::noRecord:
                detail.add("This PDF has no Quirewell verification record, so it can't be checked.")
                    .add("A PDF printed or saved again by another app loses it: check the original file Quirewell "
                         "made.");
                break;
            case Reason::malformedRecord:
                detail.add("This PDF has a Quirewell verification record, but it is damaged, so it can't be checked.");
                break;
            case Reason::notPdf: detail.add("This file is not a PDF that can be read."); break;
            case Reason::encrypted:
                detail.add("This PDF is locked with a password, so its pages can't be read.");
                break;
            case Reason::missing: detail.add("There is no file that can be read at this place."); break;
            case Reason::folder: detail.add("This is a folder, not a PDF file."); break;
            case Reason::notRegularFile:
                detail.add("This is not an ordinary file (it is a device or a pipe), so it isn't read.");
                break;
            case Reason::tooLarge:
                detail.add("This file is larger than any export Quirewell makes, so it isn't read.");
                break;
            case Reason::tooComplex:
                detail.add("Its pages draw far more than an export ever does, so they weren't compared.");
                break;
        }
        return {word("Not a Quirewell export"), detail.text, false};
    }
};

}  // namespace

// std::visit compiles only if Describe accepts every alternative, so a new outcome can't be added
// without a text for it.
Summary summary(const Outcome& outcome, std::string_view localization, const Locale& locale) {
    return std::visit(Describe{localization, locale}, outcome);
}

// Up to eight pages are listed in full, in the order given. Ten pages give the first eight, then
// "and 2 more".
std::string pageList(const std::vector<int64_t>& pages, std::string_view localization) {
    constexpr size_t shown = 8;
    std::vector<std::string> numbers;
    for (size_t i = 0; i < pages.size() && i < shown; ++i) numbers.push_back(std::to_string(pages[i]));
    if (pages.size() <= shown) return InterfaceStrings::list(numbers, localization);
    std::string list;
    // Joined with plain commas, because the closing "and" comes from the sentence below.
    for (const std::string& number : numbers) list += (list.empty() ? "" : ", ") + number;
    return InterfaceStrings::format("%@ and %lld more", localization, {list, std::to_string(pages.size() - shown)});
}

// Keeps the first 16 characters, or all of a shorter fingerprint, and groups them by four.
std::string shortFingerprint(std::string_view fingerprint) {
    std::string first;
    size_t count = 0;
    for (size_t i = 0; i < fingerprint.size() && count < 16; ++count) {
        const size_t start = i;
        // Moves i past one whole character, so the cut never falls inside a multi-byte sequence;
        // count goes up by one however many bytes were taken.
        Utf8::decodeOne(fingerprint, i);
        first.append(fingerprint.substr(start, i - start));
    }
    return Formats::grouped(first, 4);
}

}  // namespace quirewell::Verifier
