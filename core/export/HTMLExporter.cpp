/*
 * Writes a message thread as "index.html" and has its attachments placed in "files" along the way.
 * exportThread prepares the folder, removes an earlier regular page and runs a Page inside the
 * callback that createFile gives a sink. Page appends markup straight to the sink's text, one
 * message after another, and lets the sink spill between messages. Month, time and sender state
 * carries over from message to message, so the messages must be visited in thread order. Plain
 * text is escaped as it is appended, while the style sheet and the output of linkify go in as
 * finished markup.
 */
#include "core/export/HTMLExporter.h"

#include <chrono>
#include <system_error>

#include "core/export/Dates.h"
#include "core/export/ExportFiles.h"
#include "core/text/ExportText.h"
#include "core/export/Fingerprint.h"
#include "core/export/HTMLAttachments.h"
#include "core/base/Utf8.h"
#include "core/intl/Unicode.h"

namespace quirewell::HTMLExporter {
namespace {

namespace fs = std::filesystem;
using Key = ExportText::Key;

// In seconds, and compared with ">": two messages exactly an hour apart share one time mark.
constexpr double timeMarkGap = 3600;
constexpr size_t quoteLimit = 90;  // characters; longer quotes are cut to 89 and "…"
constexpr std::string_view dot = " \u00B7 ";

Date now() {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    return Date::fromUnixSeconds(std::chrono::duration<double>(since).count());
}

// "files" as a real folder inside the destination: a link there would lead
// the copies outside the export.
fs::path makeFilesFolder(const fs::path& destination) {
    const fs::path files = destination / "files";
    fs::create_directories(files);
    // create_directories accepts a link that leads to an existing folder, so the entry itself has
    // to be tested as well, and before any copy is made.
    if (fs::is_symlink(files))
        throw fs::filesystem_error("files folder is a link", files, std::make_error_code(std::errc::not_a_directory));
    return files;
}

// Flattens line feeds and cuts by graphemes, so an emoji made of several code points is not split.
// A text of 90 stays whole; one of 91 becomes its first 89 and the ellipsis, 90 again.
std::string quote(const std::string& text) {
    std::string flat = text;
    for (char& c : flat)
        if (c == '\n') c = ' ';
    const auto limit = Unicode::graphemesAfter(flat, 0, quoteLimit);
    if (!limit || *limit == flat.size()) return flat;
    // Dereferenced without a test because 90 graphemes were found just above, so 89 exist too.
    flat.resize(*Unicode::graphemesAfter(flat, 0, quoteLimit - 1));
    return flat + "\u2026";
}

// A chat's name as a page title and heading show it: control characters,
// which HTML does not allow, become U+FFFD.
std::string shownName(std::string name) {
    std::string out;
    out.reserve(name.size());
    for (const char c : name) {
        // The cast matters where char is signed: the bytes of a multi-byte UTF-8 character would
        // be negative there and count as control characters.
        if (static_cast<unsigned char>(c) < 0x20)
            out += "\uFFFD";
        else
            out += c;
    }
    return out;
}

// Holds the sink, thread and options by reference, so all three must outlive it. Members are
// initialised in the order they are declared: words_ has to stay before me_, which is made from
// it.
class Page {
public:
    Page(const MessageThread& thread, const ExportOptions& options, const fs::path& files, AttachmentMedia& media,
         ExportFiles::Sink& sink)
        : sink_(sink),
          out_(sink.text()),
          thread_(thread),
          options_(options),
          words_(options.words()),
          dates_(options),
          me_(words_.me(options.meName)),
          attachments_(files, options.includeAttachments, media),
          fingerprint_(Fingerprint::compute(thread, media).hex) {}

    // documentStart leaves the header element open and header() closes it, so the two belong
    // together in this order. finish comes after the last markup has been appended.
    void write() {
        documentStart();
        header();
        for (const Message& message : thread_.messages) {
            block(message);
            sink_.spill();
        }
        if (options_.namesSite()) footer();
        out_ += "</main></html>\n";
        sink_.finish();
    }

    int64_t copied() const { return attachments_.copied(); }

private:
    void text(std::string_view t) { appendEscaped(out_, t); }

    void documentStart() {
        const std::string title = shownName(thread_.conversation.title(words_));
        const bool isolated = Unicode::needsDirectionIsolation(title);
        out_ += "<!doctype html><html lang=\"";
        out_ += words_.language.htmlCode();
        out_ += "\"><meta charset=\"utf-8\"><meta name=\"viewport\" content=\"width=device-width,initial-scale=1\">";
        out_ += "<meta name=\"generator\" content=\"Quirewell ";
        text(options_.appVersion);
        out_ += "\"><title>";
        // A title holds no markup: the name is isolated by first-strong isolate and pop marks.
        text(words_(Key::htmlTitle, isolated ? "\u2068" + title + "\u2069" : title));
        out_ += "</title><style>";
        out_ += styleSheet();
        out_ += "</style><main><header><h1>";
        // A heading may hold markup, so a bdi element does here what the isolate marks do in the
        // title.
        if (isolated) out_ += "<bdi>";
        text(title);
        if (isolated) out_ += "</bdi>";
        out_ += "</h1>";
    }

    void header() {
        out_ += "<p>";
        // The test guards front(), which must not be called on an empty list; an empty thread gets
        // an empty paragraph.
        if (!thread_.messages.empty()) text(dates_.range(thread_.messages.front().date, thread_.lastDate()));
        out_ += "</p><p>";
        const auto count = static_cast<int64_t>(thread_.messages.size());
        // The offset shown is the one in force at the last message, or now for an empty thread. A
        // New York thread ending in July shows the summer offset even if it began in January.
        const Date zoneMoment = thread_.lastDate().value_or(now());
        const std::string zone =
            dates_.tz.identifier() + " (" + Dates::gmt(dates_.tz.secondsFromGMT(zoneMoment)) + ")";
        text(words_(words_.singular(count) ? Key::htmlCountOne : Key::htmlCountOther, words_.number(count), zone));
        out_ += "</p><p class=\"fp\">";
        text(words_(Key::htmlFingerprint, fingerprint_));
        out_ += "</p></header>";
    }

    void footer() {
        out_ += "<footer class=\"t\" style=\"margin-top:48px\">";
        text(words_(Key::madeWith));
        out_ += dot;
        out_ += "<a href=\"";
        text(ExportText::siteLink("html"));
        out_ += "\" style=\"color:inherit\">";
        out_ += ExportText::site;
        out_ += "</a></footer>";
    }

    // Writes a month heading when the month changes and a time mark after a long pause. Called for
    // every message before its own markup, conversation events included, so events also count as
    // the previous message.
    void timeMarks(Date d) {
        // Headings cost a case mapping; the month's raw text changes rarely.
        std::string monthText = dates_.month.string(d);
        if (monthText != currentMonthText_) {
            currentMonthText_ = std::move(monthText);
            currentMonthHeading_ = dates_.heading(currentMonthText_);
        }
        const std::string& month = currentMonthHeading_;
        if (month != currentMonth_) {
            out_ += "<h2>";
            text(month);
            out_ += "</h2>";
            currentMonth_ = month;
            // Forces a time mark under the new heading, even when a message at 23:59 is followed
            // by one at 00:01 in the next month.
            previous_.reset();
        }
        // The gap is measured from the previous message, not from the last mark: messages at 0, 50
        // and 100 minutes get a single mark, since each pause is only 3000 seconds.
        if (!previous_ || d.seconds - previous_->seconds > timeMarkGap) {
            out_ += "<p class=\"t\"><b>";
            text(dates_.heading(dates_.dayShort.string(d)));
            out_ += "</b> ";
            text(dates_.shortTime.string(d));
            out_ += "</p>";
            // A mark interrupts the run of bubbles, so an incoming group message after it names
            // its sender again.
            lastSender_.clear();
        }
        previous_ = d;
    }

    // An event is a paragraph of its own and returns before the message's div is opened. For other
    // messages the div opened here is closed by noteLine, which therefore has to come last and may
    // not be skipped.
    void block(const Message& message) {
        const Date d = message.date;
        timeMarks(d);
        if (message.conversationEvent) {
            out_ += "<p class=\"ev\">";
            text(message.conversationEvent->text(words_));
            out_ += "</p>";
            lastSender_.clear();
            return;
        }
        out_ += message.isFromMe ? "<div class=\"m me\" id=\"m" : "<div class=\"m\" id=\"m";
        out_ += std::to_string(message.id);
        out_ += "\" title=\"";
        text(dates_.full.string(d));
        out_ += "\">";
        // The address, not the shown name, tells senders apart, so two people with the same name
        // still get their own lines.
        const std::string senderKey =
            message.isFromMe ? "me" : message.sender ? message.sender->address : std::string();
        if (thread_.conversation.isGroup && !message.isFromMe && senderKey != lastSender_) {
            out_ += "<div class=\"who\">";
            text(message.sender ? message.sender->displayName() : words_(Key::unknown));
            out_ += "</div>";
        }
        replyQuote(message);
        bubble(message);
        for (const Attachment& attachment : message.attachments) attachmentElement(attachment);
        reactions(message);
        noteLine(message);
        // Stored for outgoing messages too. In a group, the sequence Ann, Ann, me, Ann names Ann
        // at the first and the fourth message.
        lastSender_ = senderKey;
    }

    void replyQuote(const Message& message) {
        if (!message.replyToGUID) return;
        const auto found = thread_.replies.find(*message.replyToGUID);
        if (found == thread_.replies.end()) return;
        out_ += "<div class=\"rp\">";
        text(found->second.sender(words_, options_.meName));
        out_ += ": ";
        // Cut first and escaped afterwards, so the cut cannot fall inside an entity and the limit
        // counts characters as the reader sees them.
        text(quote(found->second.text(words_)));
        out_ += "</div>";
    }

    // An unsent message shows its notice in place of any text. The app bubble is decided
    // separately, so a message with text and an app kind gets two bubbles.
    void bubble(const Message& message) {
        if (message.isUnsent()) {
            out_ += "<div class=\"b unsent\">";
            text(words_(Key::unsentMessage));
            out_ += "</div>";
        } else if (!message.text.empty()) {
            out_ += "<div class=\"b\">";
            // linkify escapes the text itself; sending its result through text() would escape it
            // twice and show the tags.
            out_ += linkify(message.text, message.links);
            out_ += "</div>";
        }
        if (message.appKind) {
            out_ += "<div class=\"b\"><i>";
            text(words_.appKind(*message.appKind));
            out_ += "</i></div>";
        }
    }

    // Placing copies the file at this moment, so copies are made and numbered in page order, and a
    // failure to write one ends the export halfway through the page.
    void attachmentElement(const Attachment& attachment) {
        const std::optional<HTMLAttachments::Placed> placed = attachments_.place(attachment);
        if (!placed) {
            out_ += "<span class=\"file\">\U0001F4CE ";
            text(attachment.name);
            out_ += dot;
            // An attachment on this Mac that was not copied still shows its size.
            text(attachment.isAvailable ? words_.bytes(attachment.byteCount) : words_(Key::notOnThisMac));
            out_ += "</span>";
            return;
        }
        // Already percent-encoded and escaped, so it is joined into attributes as it stands and
        // must not pass through text() again.
        const std::string u = link(placed->link);
        switch (attachment.kind) {
            case AttachmentKind::image:
                out_ += "<a class=\"ph\" href=\"" + u + "\"><img src=\"" + u + "\" alt=\"";
                text(attachment.name);
                out_ += "\" loading=\"lazy\"></a>";
                break;
            case AttachmentKind::video:
                out_ += "<video controls preload=\"metadata\"";
                if (placed->poster) out_ += " poster=\"" + link(*placed->poster) + "\"";
                out_ += " src=\"" + u + "\"></video>";
                break;
            case AttachmentKind::audio:
                out_ += "<audio controls preload=\"none\" src=\"" + u + "\"></audio>";
                // Played from its rendition; the file as sent stays a download.
                if (placed->link != placed->original) fileLink(attachment, link(placed->original), " download");
                break;
            case AttachmentKind::file:
                fileLink(attachment, u, "");
                break;
        }
    }

    // "&" may stay in a URL path; inside an attribute it is written as an entity.
    static std::string link(const std::string& path) { return escaped(url(path)); }

    // Both `u` and `attributes` are written raw: `u` must come from link(), and `attributes` must
    // bring its own leading space, as " download" does.
    void fileLink(const Attachment& attachment, const std::string& u, std::string_view attributes) {
        out_ += "<a class=\"file\" href=\"" + u + "\"";
        out_ += attributes;
        out_ += ">\U0001F4CE ";
        text(attachment.name);
        out_ += dot;
        text(words_.bytes(attachment.byteCount));
        out_ += "</a>";
    }

    void reactions(const Message& message) {
        if (message.reactions.empty()) return;
        out_ += "<div class=\"rx\">";
        bool first = true;
        for (const Reaction& reaction : message.reactions) {
            if (!first) out_ += dot;
            first = false;
            text(reaction.emoji);
            out_ += ' ';
            // A reaction that is not mine and has no sender keeps its emoji and shows no name.
            if (reaction.isFromMe)
                text(me_);
            else if (reaction.sender)
                text(reaction.sender->displayName());
        }
        out_ += "</div>";
    }

    void noteLine(const Message& message) {
        out_ += "<div class=\"note\">";
        if (message.isEdited()) {
            text(words_(Key::edited));
            out_ += dot;
        }
        if (message.effect) {
            text(words_(Key::sentWith, words_.effect(*message.effect)));
            out_ += dot;
        }
        out_ += "<time>";
        text(dates_.time.string(message.date));
        // The first closing div ends the note, the second ends the message that block() opened.
        out_ += "</time></div></div>";
    }

    ExportFiles::Sink& sink_;
    std::string& out_;  // the sink's text
    const MessageThread& thread_;
    const ExportOptions& options_;
    ExportText words_;
    Dates dates_;
    std::string me_;
    // One object for the whole page, so the names it has taken hold across all messages.
    HTMLAttachments attachments_;
    std::string fingerprint_;
    // The heading last written to the page; the next two hold the raw month text last seen and the
    // heading made from it.
    std::string currentMonth_;
    std::string currentMonthText_;
    std::string currentMonthHeading_;
    // Empty at the start and after a month heading; in both cases the next check writes a time
    // mark.
    std::optional<Date> previous_;
    // Empty after a time mark or an event, "me" after an outgoing message, else the sender's
    // address.
    std::string lastSender_;
};

}  // namespace

Result exportThread(const MessageThread& thread, const ExportOptions& options, const fs::path& destination,
                    AttachmentMedia& media) {
    const fs::path files = makeFilesFolder(destination);
    const fs::path index = destination / "index.html";
    // An earlier page is replaced; a link or anything else standing there is left alone.
    std::error_code error;
    // symlink_status looks at the entry without following it, so a link to a regular file does not
    // count as one. With the error code, a missing page is no exception; it just fails the test.
    if (fs::is_regular_file(fs::symlink_status(index, error))) fs::remove(index);
    int64_t copied = 0;
    ExportFiles::createFile(index, [&](ExportFiles::Sink& sink) {
        Page page(thread, options, files, media, sink);
        page.write();
        // Read after write(), since the count grows only while attachments are being placed.
        copied = page.copied();
    });
    return {index, copied};
}

}  // namespace quirewell::HTMLExporter
