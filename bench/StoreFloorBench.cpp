// Each store path of the core beside its floor: the same rows read through
// the same SQLite library in the same process, with nothing built from them.
// Prints, for each path, the core's time, the floor's time and their ratio.
//
//   QUIREWELL_BENCH_DATA=DIR build/bin/bench-storefloor [WORD]
//
// With WORD, only the paths whose name holds it run (for a profiler).
// DIR is a folder written by
// `quirewell-dev sample library --out DIR --small --benchmark 500000`.

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>

#include "core/export/AttachmentMedia.h"
#include "core/export/CSVExporter.h"
#include "core/export/ExportFiles.h"
#include "core/export/HTMLExporter.h"
#include "core/library/Library.h"
#include "core/library/LibrarySearch.h"

namespace quirewell {
namespace {

namespace fs = std::filesystem;

// Sets the time of the core's store paths against plain SQLite reads and prints a table of ratios.
// main takes the data folder from the environment and an optional name filter, then hands both to
// run. There each selected path is timed twice, once through Library, LibrarySearch or an exporter
// and once through RawStore with a comparable query, and the pair becomes a Line. The largest
// conversation is picked before the thread and export paths, which work on it, and a loaded thread
// is reused for the last-messages path.
double seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The better of a few runs, so one busy moment of a shared machine does not decide.
double best(int runs, const std::function<void()>& work) {
    // The first run stands outside the loop, so there is a real time to compare with and best(1)
    // is a single measurement.
    double out = seconds(work);
    for (int i = 1; i < runs; ++i) out = std::min(out, seconds(work));
    return out;
}

// A read-only connection that steps through query results without building objects. Failing to
// open or prepare ends the process, because a floor without its rows would make the ratio
// meaningless. Copying is deleted since two owners would close the same handle twice.
class RawStore {
public:
    explicit RawStore(const fs::path& file) {
        // The name is a URI, which SQLite parses only with SQLITE_OPEN_URI set; mode=ro then keeps
        // the store from being created or written.
        const std::string uri = "file:" + file.string() + "?mode=ro";
        if (sqlite3_open_v2(uri.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) != SQLITE_OK) {
            std::cerr << "cannot open " << file << "\n";
            std::exit(1);
        }
    }
    // sqlite3_close refuses while statements are open, which is why each() finalizes its own
    // before it returns.
    ~RawStore() { sqlite3_close(db_); }
    RawStore(const RawStore&) = delete;
    RawStore& operator=(const RawStore&) = delete;

    // Every row of the statement, each column's bytes touched; `row` sees the statement.
    void each(const std::string& sql, const std::function<void(sqlite3_stmt*)>& row = {},
              const std::vector<int64_t>& bound = {}) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) {
            std::cerr << sqlite3_errmsg(db_) << "\n" << sql << "\n";
            std::exit(1);
        }
        // SQLite numbers parameters from 1, the vector from 0.
        for (size_t i = 0; i < bound.size(); ++i) sqlite3_bind_int64(s, static_cast<int>(i + 1), bound[i]);
        while (sqlite3_step(s) == SQLITE_ROW) {
            const int n = sqlite3_column_count(s);
            // Asking for the length makes SQLite fetch the value, and turns a number into text
            // first. Without this, a row could be stepped over with its long columns unread, and
            // the floor would be too low.
            for (int c = 0; c < n; ++c) sink_ += static_cast<size_t>(sqlite3_column_bytes(s, c));
            if (row) row(s);
        }
        sqlite3_finalize(s);
    }

    // Sum of the lengths read, over all statements of this store, which gives each read a use.
    size_t sink_ = 0;

private:
    sqlite3* db_ = nullptr;
};

// Opens everything anew on each call, so a timed run cannot profit from what an earlier Library
// had already loaded.
std::unique_ptr<Library> openLibrary(const fs::path& folder) {
    auto contacts = std::make_shared<ContactsBook>();
    contacts->load({folder / "AddressBook" / "AddressBook-v22.abcddb"});
    return std::make_unique<Library>(std::make_shared<MessagesDatabase>(folder / "Messages" / "chat.db"), contacts);
}

// The NULL test is needed because NOT BETWEEN on NULL gives NULL, which a WHERE clause treats as
// false. A row with type 0 is kept and one with 2000 is left out.
const char* notReaction =
    "(m.associated_message_type IS NULL OR m.associated_message_type = 0 OR "
    "m.associated_message_type NOT BETWEEN 1000 AND 3999)";

// Chat ids 3 and 8 become "3,8" for an IN list. They are integers, so they need no quoting.
std::string chatList(const Conversation& c) {
    std::string out;
    for (int64_t id : c.chatIDs) out += (out.empty() ? "" : ",") + std::to_string(id);
    return out;
}

// The thread's columns: what the core reads per message.
std::string threadSelect(const Conversation& c, const std::string& extra) {
    // The extra text lands behind the IN list, so it has to be empty or start with " AND". Rows
    // with the same join date are ordered by ROWID, which keeps their order fixed.
    return "SELECT m.ROWID, m.guid, m.text, m.attributedBody, m.date, m.date_edited, m.handle_id, m.is_from_me, "
           "m.service, m.associated_message_guid, m.associated_message_type, m.thread_originator_guid, "
           "m.message_summary_info, m.item_type, m.group_title, m.expressive_send_style_id, m.balloon_bundle_id\n"
           "FROM chat_message_join j JOIN message m ON m.ROWID = j.message_id\nWHERE j.chat_id IN (" +
           chatList(c) + ")" + extra + " ORDER BY j.message_date, m.ROWID";
}

// Reads what a listing needs: handles, chats, their members, the count and date span per chat, and
// then one last message for each chat.
void floorListing(RawStore& store) {
    store.each("SELECT ROWID, id, service FROM handle");
    store.each("SELECT c.ROWID, c.guid, c.chat_identifier, c.display_name, c.group_id, c.style, c.service_name "
               "FROM chat c");
    store.each("SELECT chat_id, handle_id FROM chat_handle_join ORDER BY chat_id, handle_id");
    // Gathered from the grouped query below. A chat whose messages are all reactions yields no
    // group and so gets no query for its last message.
    std::vector<int64_t> chats;
    store.each(std::string("SELECT j.chat_id, count(*), min(m.date), max(m.date) FROM chat_message_join j JOIN "
                           "message m ON m.ROWID = j.message_id WHERE ") +
                   notReaction + " GROUP BY j.chat_id",
               [&](sqlite3_stmt* s) { chats.push_back(sqlite3_column_int64(s, 0)); });
    // One query per chat, newest first and cut at one row. IS NOT 1 keeps rows whose item_type is
    // NULL, which a plain <> would drop.
    for (int64_t chat : chats)
        store.each(std::string("SELECT m.text, m.attributedBody, m.cache_has_attachments, m.is_from_me FROM "
                               "chat_message_join j JOIN message m ON m.ROWID = j.message_id WHERE j.chat_id = ? AND ") +
                       notReaction + " AND m.item_type IS NOT 1 ORDER BY j.message_date DESC LIMIT 1",
                   {}, {chat});
}

// A CSV field as `sqlite3 -csv` writes it.
void writeCSVField(std::FILE* out, const unsigned char* text, int bytes) {
    // Each field is quoted, whether it needs it or not. A NULL column arrives as a null pointer
    // with length 0, so the loop never touches the pointer and an empty pair of quotes is written.
    std::fputc('"', out);
    for (int i = 0; i < bytes; ++i) {
        // A quote inside the field is doubled: a"b is written as "a""b".
        if (text[i] == '"') std::fputc('"', out);
        std::fputc(text[i], out);
    }
    std::fputc('"', out);
}

// Escapes byte by byte, so a<b becomes a&lt;b. Multi-byte characters pass through unchanged,
// because none of their bytes equals an ASCII one.
void writeHTMLField(std::FILE* out, const unsigned char* text, int bytes) {
    std::fputs("<TD>", out);
    for (int i = 0; i < bytes; ++i) {
        switch (text[i]) {
        case '&': std::fputs("&amp;", out); break;
        case '<': std::fputs("&lt;", out); break;
        case '>': std::fputs("&gt;", out); break;
        case '"': std::fputs("&quot;", out); break;
        default: std::fputc(text[i], out);
        }
    }
    std::fputs("</TD>\n", out);
}

// Streams each row straight to the file as it is stepped, so the thread is never held in memory as
// a whole.
void floorExport(RawStore& store, const Conversation& c, const fs::path& file, bool html) {
    std::FILE* out = std::fopen(file.c_str(), "wb");
    store.each(threadSelect(c, ""), [&](sqlite3_stmt* s) {
        if (html) std::fputs("<TR>", out);
        const int n = sqlite3_column_count(s);
        for (int col = 0; col < n; ++col) {
            // The text is asked for before its length, so that the length is that of the converted
            // text.
            const auto* text = sqlite3_column_text(s, col);
            const int bytes = sqlite3_column_bytes(s, col);
            if (html) writeHTMLField(out, text, bytes);
            else {
                // The separator goes before each column but the first, so no row ends in a comma.
                if (col) std::fputc(',', out);
                writeCSVField(out, text, bytes);
            }
        }
        std::fputs(html ? "</TR>\n" : "\r\n", out);
    });
    std::fclose(out);
}

// One row of the printed table. Both times are in seconds, and goal is the highest ratio of core
// to floor that still counts as met.
struct Line {
    std::string path;
    double core;
    double floor;
    double goal;
};

int run(const fs::path& folder, const std::string& only) {
    // Matches against the short names used in this function, not the printed labels: "search"
    // selects the index build, while "export" selects nothing. An empty filter is found in any
    // name and so selects all paths.
    const auto wanted = [&](const char* name) { return std::string(name).find(only) != std::string::npos; };
    const fs::path chatDB = folder / "Messages" / "chat.db";
    RawStore store(chatDB);
    std::vector<Line> lines;

    if (wanted("library")) {
        // Opening the store and the contacts is part of the time, as is tearing the library down
        // again.
        const double core = best(3, [&] { (void)openLibrary(folder)->conversations()->size(); });
        const double floor = best(3, [&] { floorListing(store); });
        lines.push_back({"library load (conversations listed)", core, floor, 1.3});
    }

    auto library = openLibrary(folder);
    // Points into the library's own list, so that list has to outlive the paths below. front()
    // needs at least one conversation.
    const Conversation* largest = &library->conversations()->front();
    for (const Conversation& c : *library->conversations())
        if (c.messageCount > largest->messageCount) largest = &c;

    // Filled by the whole-thread path and read again by the one after it.
    MessageThread whole;
    if (wanted("whole thread")) {
        const double core = best(2, [&] { whole = library->thread(*largest, DateRange::all()); });
        const double floor = best(2, [&] { store.each(threadSelect(*largest, "")); });
        lines.push_back({"whole thread (" + std::to_string(whole.messages.size()) + " messages)", core, floor, 1.3});
    }
    // When the filter left out the whole-thread path, the thread is loaded here, outside the
    // timing.
    if (wanted("last 50,000") && whole.messages.empty()) whole = library->thread(*largest, DateRange::all());
    // A shorter thread gets no line at all for this path.
    if (wanted("last 50,000") && whole.messages.size() >= 50'000) {
        // The first of the last 50,000 messages: index 450,000 in a thread of 500,000.
        const Date from = whole.messages[whole.messages.size() - 50'000].date;
        const DateRange range{from, std::nullopt};
        const double core = best(3, [&] { (void)library->thread(*largest, range).messages.size(); });
        // The stored date of the first message of the range, in the store's nanoseconds.
        int64_t raw = 0;
        store.each("SELECT date FROM message WHERE ROWID = ?", [&](sqlite3_stmt* s) { raw = sqlite3_column_int64(s, 0); },
                   {whole.messages[whole.messages.size() - 50'000].id});
        const double floor = best(3, [&] {
            // The chat ids are written into the SQL as text, so the date is the first and only
            // bound parameter.
            store.each(threadSelect(*largest, " AND j.message_date >= ?"), {}, {raw});
        });
        lines.push_back({"last 50,000 messages", core, floor, 1.3});
    }
    if (wanted("search index")) {
        const double core = best(2, [&] { LibrarySearch search(chatDB, *library->conversations()); });
        const double floor = best(2, [&] { store.each("SELECT m.text, m.attributedBody FROM message m"); });
        lines.push_back({"search index build", core, floor, 2.0});
    }
    {
        AttachmentMedia media;
        ExportOptions options;
        options.localeID = "en_US";
        options.timeZoneID = "America/New_York";
        options.edition = ExportOptions::currentEdition;
        // The floor reads no attachment files, so the exporters are told to leave them out as
        // well.
        options.includeAttachments = false;
        // The process id keeps two runs at the same time out of each other's folder.
        const fs::path out = fs::temp_directory_path() / ("quirewell-floor-" + std::to_string(::getpid()));
        fs::create_directories(out);
        // The thread is loaded inside the timed work because the floor reads its rows while
        // writing. An unselected path gets 0, which is never printed, since its line is not added
        // either.
        const double csv = !wanted("CSV") ? 0 : best(1, [&] {
            const MessageThread t = library->thread(*largest, DateRange::all());
            // The floor closes its file without a sync, so the core is asked for an unsynced write
            // too.
            ExportFiles::writeFile(
                out / "export.csv", [&](ExportFiles::Sink& sink) { CSVExporter::write(t, options, media, sink); },
                ExportFiles::Durability::unsynced);
        });
        const double csvFloor = !wanted("CSV") ? 0 : best(1, [&] { floorExport(store, *largest, out / "floor.csv", false); });
        if (wanted("CSV")) lines.push_back({"CSV export of the whole thread", csv, csvFloor, 1.3});
        const double html = !wanted("HTML") ? 0 : best(1, [&] {
            const MessageThread t = library->thread(*largest, DateRange::all());
            HTMLExporter::exportThread(t, options, out / "html", media);
        });
        const double htmlFloor = !wanted("HTML") ? 0 : best(1, [&] { floorExport(store, *largest, out / "floor.html", true); });
        if (wanted("HTML")) lines.push_back({"HTML export of the whole thread", html, htmlFloor, 1.3});
        fs::remove_all(out);
    }

    std::printf("%-40s %10s %10s %8s %6s\n", "path", "core s", "floor s", "ratio", "goal");
    // The unrounded ratio is held against the goal: 0.60 s over 0.50 s is 1.20 and meets 1.3,
    // while 0.70 s gives 1.40 and is marked.
    for (const Line& l : lines)
        std::printf("%-40s %10.3f %10.3f %7.2fx %5.1fx%s\n", l.path.c_str(), l.core, l.floor, l.core / l.floor, l.goal,
                    l.core / l.floor <= l.goal ? "" : "  (not met)");
    // A missed goal shows in the table alone; the exit status stays 0.
    return 0;
}

}  // namespace
}  // namespace quirewell

int main(int argc, char** argv) {
    const char* dir = std::getenv("QUIREWELL_BENCH_DATA");
    if (!dir) {
        std::cerr << "set QUIREWELL_BENCH_DATA to a folder written by `quirewell-dev sample library --small "
                     "--benchmark 500000`\n";
        return 2;
    }
    // Without a word the filter is empty, which runs each path.
    return quirewell::run(dir, argc > 1 ? argv[1] : "");
}
