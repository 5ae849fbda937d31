/*
 * Writes a message thread as CSV: a byte order mark, a header row, then one row per message. Table
 * gathers what the rows share when it is built (words, names, time zone, attachment hashes), then
 * fills one reused vector of cells per message and appends it to the sink's text. Each cell passes
 * the formula check and then the quoting in appendField. The write function streams into a
 * caller's sink, while exportThread collects the same output in a string.
 */
#include "core/export/CSVExporter.h"

#include <unordered_map>

#include "core/export/Fingerprint.h"
#include "core/export/InternetDate.h"

namespace quirewell::CSVExporter {

using Key = ExportText::Key;

// The order here is the column order, and fillCells sets cells by the same positions, so a column
// added or moved here must be changed there too.
const std::array<ExportText::Key, 16> columns = {
    Key::csvDate,      Key::csvTimeZone,        Key::csvFrom,         Key::csvFromAddress,
    Key::csvTo,        Key::csvService,         Key::csvText,         Key::csvAttachments,
    Key::csvAttachmentHashes, Key::csvReactions, Key::csvEdited,      Key::csvEarlierVersions,
    Key::csvUnsent,    Key::csvInReplyTo,       Key::csvEffect,       Key::csvMessageID,
};

// Where the comma marks decimals, the semicolon separates fields, so a cell such as 1,5 needs no
// quotes.
std::string_view separator(const Locale& locale) { return locale.decimalSeparator() == "," ? ";" : ","; }

void appendField(std::string& row, std::string_view field, std::string_view separator) {
    // With an empty separator the quote sign stands in, as front() must not be called on an empty
    // view. The array has no closing NUL, hence the explicit size.
    const char specials[] = {separator.empty() ? '"' : separator.front(), '"', '\n', '\r'};
    if (field.find_first_of(std::string_view(specials, sizeof specials)) == std::string_view::npos) {
        row += field;
        return;
    }
    row += '"';
    size_t start = 0;
    for (size_t quote = field.find('"'); quote != std::string_view::npos; quote = field.find('"', start)) {
        // Copies up to and including the quote, then adds a second one: a"b becomes "a""b" once
        // the outer quotes are on.
        row.append(field.substr(start, quote + 1 - start));
        row += '"';
        start = quote + 1;
    }
    row.append(field.substr(start));
    row += '"';
}

namespace {

// Spreadsheet apps run a cell that reads as a formula. Kept narrow, so that
// "-5 tonight" or "@Sam" stay as written.
bool readsAsFormula(std::string_view cell) {
    if (cell.empty()) return false;
    if (cell.front() == '=') return true;
    if (std::string_view("+-@\t\r").find(cell.front()) == std::string_view::npos) return false;
    // A leading equals sign is enough by itself, but the other signs also need a call, pipe or
    // sheet mark: "+SUM(A1)" counts, "+1 from me" does not.
    return cell.find_first_of("(|!") != std::string_view::npos;
}

template <typename Items, typename Text>
std::string joined(const Items& items, std::string_view glue, Text text) {
    std::string out;
    // A flag rather than a test for empty output, so an empty first item keeps its place: "" and
    // "b" give "; b".
    bool first = true;
    for (const auto& item : items) {
        if (!first) out += glue;
        first = false;
        out += text(item);
    }
    return out;
}

// Everything the rows share: words, zone, names and hashes.
class Table {
public:
    Table(const MessageThread& thread, const ExportOptions& options, AttachmentMedia& media)
        : thread_(thread),
          words_(options.words()),
          meName_(options.meName),
          me_(words_.me(options.meName)),
          separator_(CSVExporter::separator(words_.locale)),
          zone_(options.timeZone()),
          hashes_(Fingerprint::attachmentHashes(thread, media)),
          notOnThisMac_(words_(Key::notOnThisMac)) {
        // Names are stored in participant order, and recipients relies on participantNames_[i]
        // belonging to participants[i].
        for (const Participant& participant : thread.conversation.participants)
            participantNames_.push_back(name(participant));
        everyone_ = joined(participantNames_, "; ", [](const std::string& n) { return n; });
    }

    void write(ExportFiles::Sink& sink) {
        std::string& out = sink.text();
        // The UTF-8 byte order mark, by which spreadsheet apps recognise the encoding.
        out += "\xEF\xBB\xBF";
        std::vector<std::string> header;
        for (const Key key : columns) header.push_back(words_.fill(key));
        appendRow(out, header);
        std::vector<std::string> cells(columns.size());
        for (const Message& message : thread_.messages) {
            fillCells(cells, message);
            appendRow(out, cells);
            // Called between whole rows. The reference out is held across these calls, so the sink
            // must go on using the same string object.
            sink.spill();
        }
        sink.finish();
    }

private:
    void appendRow(std::string& out, const std::vector<std::string>& cells) const {
        for (size_t i = 0; i < cells.size(); ++i) {
            if (i > 0) out += separator_;
            // The apostrophe goes in before quoting, so it becomes part of the cell: with a comma
            // separator, =SUM(1,2) is written as "'=SUM(1,2)".
            if (readsAsFormula(cells[i]))
                appendField(out, "'" + cells[i], separator_);
            else
                appendField(out, cells[i], separator_);
        }
        out += "\r\n";
    }

    // Keeps one display name per address, the first one seen. The constructor asks for the
    // participants first, so their names win over those of later senders. The returned reference
    // survives later insertions, as unordered_map does not move its elements.
    const std::string& name(const Participant& participant) {
        auto found = names_.find(participant.address);
        if (found == names_.end()) found = names_.emplace(participant.address, participant.displayName()).first;
        return found->second;
    }

    std::string date(Date d) const { return InternetDate::string(d, zone_); }

    std::string from(const Message& message) {
        if (message.isFromMe) return me_;
        return message.sender ? name(*message.sender) : std::string();
    }

    std::string recipients(const Message& message) const {
        if (message.isEvent()) return "";
        if (message.isFromMe) return everyone_;
        // An incoming message went to the user and to everyone but its sender: from Ann in a chat
        // with Ann and Ben, the cell holds me_ and then Ben.
        std::string out = me_;
        const auto& participants = thread_.conversation.participants;
        for (size_t i = 0; i < participants.size(); ++i) {
            if (message.sender && participants[i].address == message.sender->address) continue;
            out += "; ";
            out += participantNames_[i];
        }
        return out;
    }

    std::string body(const Message& message) const {
        // An event's own text replaces the message text; an app kind follows in brackets, after a
        // space only if there is text before it.
        std::string text = message.conversationEvent ? message.conversationEvent->text(words_) : message.text;
        if (message.appKind) {
            if (!text.empty()) text += ' ';
            text += "[" + words_.appKind(*message.appKind) + "]";
        }
        return text;
    }

    std::string hashOf(const Attachment& attachment) const {
        const auto found = hashes_.find(attachment.guid);
        // A missing entry and an empty hash both give the "not on this Mac" words, so every
        // attachment still has an entry in the cell.
        return found == hashes_.end() || found->second.empty() ? notOnThisMac_ : found->second;
    }

    std::string reactions(const Message& message) {
        return joined(message.reactions, "; ", [&](const Reaction& reaction) {
            std::string who = reaction.isFromMe ? me_ : reaction.sender ? name(*reaction.sender) : std::string();
            return reaction.emoji + " " + who;
        });
    }

    std::string replyTo(const Message& message) const {
        if (!message.replyToGUID) return "";
        const auto found = thread_.replies.find(*message.replyToGUID);
        // A reply whose original is not among the thread's replies leaves the cell empty.
        if (found == thread_.replies.end()) return "";
        return found->second.sender(words_, meName_) + ": " + found->second.text(words_);
    }

    // Every cell must be assigned for each message, with an empty string where there is nothing to
    // say, because the vector still holds the previous row.
    void fillCells(std::vector<std::string>& cells, const Message& message) {
        cells[0] = date(message.date);
        cells[1] = zone_.identifier();
        cells[2] = from(message);
        cells[3] = !message.isFromMe && message.sender ? message.sender->address : std::string();
        cells[4] = recipients(message);
        cells[5] = message.service;
        cells[6] = body(message);
        cells[7] = joined(message.attachments, "; ", [](const Attachment& a) { return a.name; });
        // Runs over the attachments in the same order as the names in cell 7, so the second hash
        // belongs to the second name.
        cells[8] = joined(message.attachments, "; ", [&](const Attachment& a) { return hashOf(a); });
        cells[9] = reactions(message);
        cells[10] = message.editedAt ? date(*message.editedAt) : std::string();
        cells[11] = joined(message.editHistory, " | ", [](const EditVersion& v) { return v.text; });
        cells[12] = message.unsentAt ? date(*message.unsentAt) : std::string();
        cells[13] = replyTo(message);
        cells[14] = message.effect ? words_.effect(*message.effect) : std::string();
        cells[15] = message.guid;
    }

    const MessageThread& thread_;
    // Members are initialised in the order declared here, and me_, separator_ and notOnThisMac_
    // are built from words_, so words_ must stay above them.
    ExportText words_;
    std::string meName_;
    std::string me_;
    std::string separator_;
    TimeZone zone_;
    std::map<std::string, std::string> hashes_;
    std::string notOnThisMac_;
    std::unordered_map<std::string, std::string> names_;
    std::vector<std::string> participantNames_;
    std::string everyone_;
};

}  // namespace

void write(const MessageThread& thread, const ExportOptions& options, AttachmentMedia& media, ExportFiles::Sink& sink) {
    Table(thread, options, media).write(sink);
}

std::string exportThread(const MessageThread& thread, const ExportOptions& options, AttachmentMedia& media) {
    ExportFiles::Sink whole;
    write(thread, options, media, whole);
    // text() gives a reference to the sink's string, so without the move the whole export would be
    // copied.
    return std::move(whole.text());
}

}  // namespace quirewell::CSVExporter
