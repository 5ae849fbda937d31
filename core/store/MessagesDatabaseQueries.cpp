// The read operations of MessagesDatabase and the rows they return.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <unordered_set>

#include "core/base/Utf8.h"
#include "core/store/MessageText.h"
#include "core/store/AppleTime.h"
#include "core/store/AttributedBody.h"
#include "core/store/MessagesDatabase.h"
#include "core/store/MessageColumns.h"

namespace quirewell {
namespace fs = std::filesystem;

namespace {

// Rows between two polls of a stop, for reads that walk many rows.
constexpr uint64_t rowsBetweenStops = 1024;

// A column of an optional set: "alias.name" when the table has it, else NULL,
// so that result positions never move.
std::string column(const std::set<std::string>& columns, const char* alias, const std::string& name) {
    return columns.count(name) ? std::string(alias) + "." + name : "NULL";
}

// Covers the half-open range from..to: ids {4, 9, 12} with from 1 and to 3 give "9,12", and an
// empty range gives "". The ids are integers, so their digits can stand in the SQL itself and use
// up no bound parameters.
std::string joinedDecimal(const std::vector<int64_t>& ids, size_t from, size_t to) {
    std::string out;
    for (size_t i = from; i < to; ++i) {
        if (i > from) out += ",";
        out += std::to_string(ids[i]);
    }
    return out;
}

// NULL needs its own test: NULL NOT BETWEEN yields NULL, which WHERE treats as false and would
// drop the row. Callers add this only after finding associated_message_type among the table's
// columns, since the text names the column outright.
constexpr const char* notReaction =
    "(m.associated_message_type IS NULL OR m.associated_message_type NOT BETWEEN 1000 AND 3999)";

// Integer division rounding down and up, for nanosecond bounds turned into seconds.
int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0 && a < 0) ? 1 : 0); }
// C++ division truncates toward zero, so an inexact positive quotient needs one more here and an
// inexact negative one needs one less in floorDiv: ceilDiv(7, 2) is 3 + 1 = 4, floorDiv(-7, 2) is
// -3 - 1 = -4. Both suppose b > 0.
int64_t ceilDiv(int64_t a, int64_t b) { return a / b + ((a % b != 0 && a > 0) ? 1 : 0); }

// A bound condition on m.date. A row stored in seconds is compared with the
// bound in seconds (rounded inward, so the test is exact); BETWEEN rather than
// abs() because abs() fails on the most negative value.
std::string boundCondition(const char* op) {
    // The text holds two placeholders, so the caller must push two values in this order: the bound
    // in seconds, then the raw bound in nanoseconds. A NULL date fails BETWEEN, falls to ELSE and
    // compares as NULL, so a bounded read leaves that row out.
    return std::string("(CASE WHEN m.date BETWEEN -100000000000 AND 100000000000 THEN m.date ") + op +
           " ? ELSE m.date " + op + " ? END)";
}

// A condition on m.date that an index on the date can serve: seconds rows
// within the bounds in seconds, or any row within the nanosecond bounds. It
// admits every row the exact bound conditions admit, and is only ever added
// to them.
std::string dateNarrowing(std::optional<int64_t> startRaw, std::optional<int64_t> endRaw,
                          std::vector<SQLValue>& values) {
    constexpr int64_t nanosecondsPerSecond = 1'000'000'000;
    // A missing bound opens its side as far as a date in seconds can reach. A start of
    // 1,500,000,000 ns becomes 2, because a row at second 1 lies before it; an end of
    // 2,500,000,000 ns becomes 2 as well. The clamp keeps the seconds branch from taking in values
    // too large to be seconds.
    const int64_t low = startRaw ? std::max(ceilDiv(*startRaw, nanosecondsPerSecond), -AppleTime::secondsLimit)
                                 : -AppleTime::secondsLimit;
    const int64_t high = endRaw ? std::min(floorDiv(*endRaw, nanosecondsPerSecond), AppleTime::secondsLimit)
                                : AppleTime::secondsLimit;
    // Values are appended in the order of their placeholders. The caller must therefore put the
    // returned condition after every placeholder whose value is already in the list.
    values.emplace_back(std::in_place_type<int64_t>, low);
    values.emplace_back(std::in_place_type<int64_t>, high);
    std::string condition = "(m.date BETWEEN ? AND ? OR ";
    if (startRaw && endRaw) {
        condition += "m.date BETWEEN ? AND ?)";
        values.emplace_back(std::in_place_type<int64_t>, *startRaw);
        values.emplace_back(std::in_place_type<int64_t>, *endRaw);
    } else {
        // With a single bound the nanosecond side is open at one end. At least one bound must be
        // present, since with neither this would read an empty optional; callers ask for a
        // narrowing only when the range has a start or an end.
        condition += startRaw ? "m.date >= ?)" : "m.date <= ?)";
        values.emplace_back(std::in_place_type<int64_t>, startRaw ? *startRaw : *endRaw);
    }
    return condition;
}

// Where a row's date puts it in SQLite's own numeric order. A date stored as
// a real is placed exactly between the integers around it.
MessagesDatabase::RowOrder rowOrder(const Statement& s, int32_t dateColumn, int64_t id) {
    const int64_t whole = s.int64(dateColumn);
    const double real = s.real(dateColumn);
    // An integer date takes this exit even beyond 2^53, where doubles lose digits: both sides
    // round alike, and the place keeps the full integer. A real that happens to be whole leaves
    // here too, with fraction 0.
    if (static_cast<double>(whole) == real) return {whole, 0, id};
    constexpr double twoTo63 = 9223372036854775808.0;
    // Casting a double outside the int64 range is undefined, so such reals are pinned to the
    // nearest end before the cast below. The real itself goes where the fraction would, to tell
    // pinned rows apart.
    if (real >= twoTo63) return {INT64_MAX, real, id};
    if (real < -twoTo63) return {INT64_MIN, real, id};
    // Rounding down rather than toward zero keeps the fraction from 0 up to 1 for negative dates
    // too: -1.5 becomes -2 and 0.5, which falls between -2 and -1.
    const double floor = std::floor(real);
    return {static_cast<int64_t>(floor), real - floor, id};
}

// count(*) of a query's rows, stopping at `cap`.
int64_t countUpTo(SQLiteDatabase& db, const std::string& query, const std::vector<SQLValue>& values, int64_t cap) {
    // The LIMIT sits inside the subquery, so SQLite stops producing rows at the cap instead of
    // counting them all. A result equal to the cap therefore means "that many or more", and
    // callers must not take it for an exact count.
    Statement s = db.prepare("SELECT count(*) FROM (" + query + " LIMIT " + std::to_string(cap) + ")");
    s.bindAll(values);
    return s.step() ? s.int64(0) : 0;
}

std::string shownTextOf(const Statement& s, int32_t textColumn, int32_t bodyColumn) {
    return MessagesDatabase::shownText(s.textView(textColumn), s.dataView(bodyColumn));
}

// Reads by position, so the numbers must follow the SELECT list in attachments(): message id,
// GUID, then the seven columns that may be NULL because the store lacks them. A change to either
// order needs the same change in the other.
MessagesDatabase::AttachmentRow attachmentRow(const Statement& s) {
    MessagesDatabase::AttachmentRow row;
    row.messageID = s.int64(0);
    row.guid = s.string(1).value_or("");
    row.filename = s.string(2);
    row.mimeType = s.string(3);
    row.uti = s.string(4);
    row.transferName = s.string(5);
    row.totalBytes = s.int64(6);
    row.isSticker = s.int64(7) != 0;
    row.hidden = s.int64(8) != 0;
    return row;
}

}  // namespace

std::unordered_map<int64_t, MessagesDatabase::HandleRow> MessagesDatabase::handles() {
    // A store without the service column gets a constant in its place, so position 2 exists either
    // way. NULL ids and services are read as empty strings.
    Statement s = db_->prepare(std::string("SELECT ROWID, id, ") + (handleColumns_.count("service") ? "service" : "''") +
                               " FROM handle");
    std::unordered_map<int64_t, HandleRow> out;
    while (s.step()) {
        HandleRow row{s.int64(0), s.string(1).value_or(""), s.string(2).value_or("")};
        out[row.id] = std::move(row);
    }
    return out;
}

// Built from three queries that meet in a map keyed by chat: the chats themselves, then their
// handles, then counts and dates of their messages. Separate queries keep handles and messages
// from multiplying each other's rows in one join.
std::vector<MessagesDatabase::ChatRow> MessagesDatabase::chats() {
    const auto C = [this](const char* name) { return column(chatColumns_, "c", name); };
    std::map<int64_t, ChatRow> byID;
    {
        Statement s = db_->prepare("SELECT c.ROWID, c.guid, " + C("chat_identifier") + ", " + C("display_name") +
                                   ",\n       " + C("group_id") + ", " + C("style") + ", " + C("service_name") +
                                   "\nFROM chat c");
        while (s.step()) {
            ChatRow row;
            row.id = s.int64(0);
            row.guid = s.string(1).value_or("");
            row.identifier = s.string(2).value_or("");
            row.displayName = s.string(3);
            row.groupID = s.string(4);
            row.style = s.int64(5);
            row.service = s.string(6).value_or("");
            byID[row.id] = std::move(row);
        }
    }
    {
        Statement s = db_->prepare("SELECT chat_id, handle_id FROM chat_handle_join ORDER BY chat_id, handle_id");
        while (s.step()) {
            auto it = byID.find(s.int64(0));
            // Join rows may name a chat that is not in the chat table; they are passed over. The
            // ORDER BY above leaves each chat's handles in ascending order.
            if (it != byID.end()) it->second.handleIDs.push_back(s.int64(1));
        }
    }
    {
        // The sum counts rows whose join date differs from the message's own. IS NOT compares NULL
        // as a value, so NULL against 5 counts as a difference rather than vanishing from the sum.
        // Without the column the constant 1 stands in, which makes joinDatesAgree false.
        const bool joinDated = db_->columns("chat_message_join").count("message_date") > 0;
        std::string sql = std::string("SELECT j.chat_id, count(*), min(m.date), max(m.date), ") +
                          (joinDated ? "sum(j.message_date IS NOT m.date)" : "1") +
                          " FROM chat_message_join j JOIN message m ON m.ROWID = j.message_id\nWHERE 1 ";
        // Zero already lies outside 1000 to 3999, so this admits the same rows as notReaction.
        // That matters for joinDatesAgree: lastMessages picks among rows this query has compared,
        // so the agreement found here holds for them.
        if (messageColumns_.count("associated_message_type"))
            sql += "AND (m.associated_message_type IS NULL OR m.associated_message_type = 0 OR "
                   "m.associated_message_type NOT BETWEEN 1000 AND 3999)";
        sql += " GROUP BY j.chat_id";
        Statement s = db_->prepare(sql);
        while (s.step()) {
            auto it = byID.find(s.int64(0));
            if (it == byID.end()) continue;
            it->second.messageCount = s.int64(1);
            it->second.firstRaw = s.int64(2);
            it->second.lastRaw = s.int64(3);
            it->second.joinDatesAgree = s.int64(4) == 0;
        }
    }
    // Only chats with at least one counted message are listed, so a chat holding nothing but
    // reactions does not appear.
    std::vector<ChatRow> out;
    for (auto& [id, row] : byID)
        if (row.messageCount > 0) out.push_back(std::move(row));
    // The map yields chats by ascending id, and a stable sort keeps that order between chats whose
    // last dates are equal, so the listing does not change from one call to the next.
    std::stable_sort(out.begin(), out.end(), [](const ChatRow& a, const ChatRow& b) { return a.lastRaw > b.lastRaw; });
    return out;
}

// Finds the newest row of each chat that is neither a reaction nor of item type 1. A chat without
// such a row gets no entry. joinDatesAgree must hold only chats for which chats() found the dates
// equal; for others the walk by join date could pick a different message.
std::unordered_map<int64_t, MessagesDatabase::LastMessageRow> MessagesDatabase::lastMessages(
    const std::vector<int64_t>& chatIDs, const std::set<int64_t>& joinDatesAgree) {
    std::unordered_map<int64_t, LastMessageRow> out;
    if (chatIDs.empty()) return out;
    const auto C = [this](const char* name) { return column(messageColumns_, "m", name); };
    std::string sql = "SELECT m.text, " + C("attributedBody") + ", " + C("cache_has_attachments") +
                      ", m.is_from_me FROM chat_message_join j JOIN message m ON m.ROWID = j.message_id\nWHERE "
                      "j.chat_id = ? ";
    if (messageColumns_.count("associated_message_type")) sql += std::string("AND ") + notReaction;
    // IS NOT is true for NULL, so rows without an item type pass. In a store that lacks the column
    // the test reads "NULL IS NOT 1" and passes every row.
    sql += " AND " + C("item_type") + " IS NOT 1 ORDER BY ";
    // Sorting a large chat's rows for one of them costs more than the rest of
    // the listing; where the join's dates are the rows' dates, its index walked
    // backwards gives the same row.
    Statement sorted = db_->prepare(sql + "m.date DESC, m.ROWID LIMIT 1");
    std::optional<Statement> walked;
    // Prepared only when some chat will use it, because the query names j.message_date, which a
    // store may lack, and preparing it would then fail. Among equal dates both statements take the
    // lowest message id, so they agree on the row.
    if (!joinDatesAgree.empty()) walked = db_->prepare(sql + "j.message_date DESC, j.message_id LIMIT 1");
    std::vector<SQLValue> parameter(1);
    for (int64_t chatID : chatIDs) {
        // A chat found in the set proves the set is not empty, so walked has been prepared by the
        // time it is dereferenced.
        Statement& s = joinDatesAgree.count(chatID) ? *walked : sorted;
        parameter[0] = chatID;
        s.bindAll(parameter);
        if (!s.step()) continue;
        out[chatID] = LastMessageRow{s.string(0), s.data(1), s.int64(2) != 0, s.int64(3) != 0};
    }
    return out;
}

// Builds the exact condition for the chats and range, and appends its values in placeholder order.
// For a start of 1,500,000,000 ns a row stored in seconds must be at least 2, and one stored in
// nanoseconds at least 1,500,000,000. The callers return early on an empty chat list, so the IN
// list has ids.
std::string MessagesDatabase::rangeFilter(const std::vector<int64_t>& chatIDs, std::optional<int64_t> startRaw,
                                          std::optional<int64_t> endRaw, std::vector<SQLValue>& values) {
    constexpr int64_t nanosecondsPerSecond = 1'000'000'000;
    std::string filter = "j.chat_id IN (" + joinedDecimal(chatIDs, 0, chatIDs.size()) + ")";
    if (startRaw) {
        filter += " AND " + boundCondition(">=");
        values.emplace_back(std::in_place_type<int64_t>, ceilDiv(*startRaw, nanosecondsPerSecond));
        values.emplace_back(std::in_place_type<int64_t>, *startRaw);
    }
    if (endRaw) {
        filter += " AND " + boundCondition("<=");
        values.emplace_back(std::in_place_type<int64_t>, floorDiv(*endRaw, nanosecondsPerSecond));
        values.emplace_back(std::in_place_type<int64_t>, *endRaw);
    }
    return filter;
}

// Collects the rows together with their places and sorts afterwards in memory. The reserved size
// is an upper bound: it counts the chats' join rows without regard to the range.
std::vector<MessagesDatabase::MessageRow> MessagesDatabase::messages(const std::vector<int64_t>& chatIDs,
                                                                     std::optional<int64_t> startRaw,
                                                                     std::optional<int64_t> endRaw) {
    if (chatIDs.empty()) return {};
    // The chats' join rows bound the rows: growing by doubling would move
    // every row several times.
    const int64_t bound = countUpTo(*db_, "SELECT 1 FROM chat_message_join j WHERE j.chat_id IN (" +
                                              joinedDecimal(chatIDs, 0, chatIDs.size()) + ")",
                                    {}, INT64_MAX);
    std::vector<MessageRow> rows;
    std::vector<RowOrder> orders;
    rows.reserve(static_cast<size_t>(bound));
    orders.reserve(static_cast<size_t>(bound));
    forEachMessage(chatIDs, startRaw, endRaw, [&](MessageRow&& row, const RowOrder& order) {
        // orders[i] is the place of rows[i], so the two pushes must stay paired for arrange to put
        // the right row in the right place.
        orders.push_back(order);
        rows.push_back(std::move(row));
    });
    arrange(rows, orders, [](const MessageRow& row) { return row.id; });
    return rows;
}

// Visits rows either sorted by SQLite or as they are found; in both cases the RowOrder handed
// along, not the sequence of visits, tells where a row belongs. The statement stands on the
// current row during the visit and moves on afterwards, so visitors must take what they need at
// once. A null plan makes the function work one out itself when the range has a bound.
void MessagesDatabase::forEachMessageStatement(
    const std::vector<int64_t>& chatIDs, std::optional<int64_t> startRaw, std::optional<int64_t> endRaw,
    const std::function<void(const Statement&, const RowOrder&)>& visit, const RangePlan* plan) {
    if (chatIDs.empty()) return;
    std::vector<SQLValue> values;
    std::string filter = rangeFilter(chatIDs, startRaw, endRaw, values);
    const std::string byChat = "chat_message_join j JOIN message m ON m.ROWID = j.message_id";
    // A message of several chats is kept from its first row, which is the row
    // of the lowest chat when the chats are read through an index; otherwise
    // the store's own order decides, and SQLite sorts. So does it for dates
    // it orders by type first.
    const bool placeable = chatIDs.size() == 1 || indexLeadsWith("chat_message_join", "chat_id");
    // On this path select has already sorted the rows and dropped repeats, so a running position
    // is the whole order. The path below does neither: a message joined to two of the chats is
    // visited twice there.
    if (!placeable || !datesAreNumbers()) {
        int64_t position = 0;
        select(filter, values, [&](const Statement& s) { visit(s, RowOrder{position++, 0, 0}); });
        return;
    }
    // Sorting 26 columns in SQL costs more than reading them: rows come
    // unsorted, each with its place. A narrow range of a large chat is read
    // through the date index.
    std::string from = byChat;
    // Testing for a bound first matters twice: an unbounded read skips the counting queries of
    // plan(), and dateNarrowing is not called without a bound to read.
    if ((startRaw || endRaw) &&
        (plan ? *plan : this->plan(chatIDs, startRaw, endRaw, true, false)).messages == Driver::dates) {
        // SQLite does not reorder a CROSS JOIN, so message stays the outer table and the date
        // index drives the read. With a plain JOIN the planner could go back to starting from the
        // chats.
        from = "message m CROSS JOIN chat_message_join j ON m.ROWID = j.message_id";
        // Comes after rangeFilter in both the text and the values, which keeps placeholders and
        // values in step. It narrows what the index walks, while the exact conditions before it
        // still decide which rows count.
        filter += " AND " + dateNarrowing(startRaw, endRaw, values);
    }
    Statement s = db_->prepare(messageSelect(from, filter));
    s.bindAll(values);
    constexpr int32_t date = MessageColumns::at("date"), rowID = MessageColumns::at("ROWID");
    while (s.step()) visit(s, rowOrder(s, date, s.int64(rowID)));
}

void MessagesDatabase::forEachMessage(const std::vector<int64_t>& chatIDs, std::optional<int64_t> startRaw,
                                      std::optional<int64_t> endRaw, const RowVisitor& visit) {
    forEachMessageStatement(chatIDs, startRaw, endRaw,
                            [&](const Statement& s, const RowOrder& order) { visit(MessageColumns::read(s), order); });
}

// Hands rows on in batches that close at rowsPerBatch rows or 2^28 bytes, whichever comes first.
// Both limits are tested after a row is added, so a batch may pass the byte limit by one row, and
// a rowsPerBatch of 0 or 1 gives batches of a single row.
void MessagesDatabase::forEachMessageBatch(const std::vector<int64_t>& chatIDs, std::optional<int64_t> startRaw,
                                           std::optional<int64_t> endRaw, size_t rowsPerBatch,
                                           const BatchVisitor& visit, const RangePlan* plan) {
    // With one row of at most SQLite's largest value beyond it, a batch's
    // offsets stay within 32 bits.
    constexpr size_t batchBytes = size_t{1} << 28;
    // Each batch is given room for as many rows and bytes as the one before,
    // rather than growing there row by row.
    const size_t reservedRows = std::min<size_t>(rowsPerBatch, 4096);
    StoredRows rows;
    rows.reserve(reservedRows, 0);
    forEachMessageStatement(chatIDs, startRaw, endRaw, [&](const Statement& s, const RowOrder& order) {
        rows.add(s, order);
        if (rows.size() < rowsPerBatch && rows.bytes() < batchBytes) return;
        // The size must be read before the move, which hands the buffers to the visitor. Assigning
        // a fresh StoredRows then gives a known empty state to fill again.
        const size_t bytes = rows.bytes();
        visit(std::move(rows));
        rows = StoredRows();
        rows.reserve(reservedRows, bytes);
    }, plan);
    // Passes on the rows left over from the last full batch. A read that finds nothing, or ends
    // exactly on a full batch, makes no call with an empty one.
    if (rows.size() > 0) visit(std::move(rows));
}

// Gives a stored row the reading methods that MessageColumns::read uses on a live Statement, so
// one decoder serves both. Cells lie row after row in one vector: cell c of row r is at r * count
// + c. It refers to the StoredRows without owning it and must not outlive it.
class MessagesDatabase::StoredRows::Columns {
public:
    Columns(const StoredRows& rows, size_t row) : rows_(rows), first_(row * MessageColumns::count) {}
    int64_t int64(int32_t c) const { return column(c).value; }
    std::optional<std::string> string(int32_t c) const {
        // Bytes are stored as SQLite gave them and are made valid UTF-8 only here, when the row is
        // read. A NULL comes back as no value, distinct from an empty string.
        const auto bytes = view(c);
        if (!bytes) return std::nullopt;
        return bytes->empty() ? std::string() : Utf8::makeValid(*bytes);
    }
    std::optional<Bytes> data(int32_t c) const {
        const auto bytes = view(c);
        if (!bytes) return std::nullopt;
        return Bytes(bytes->begin(), bytes->end());
    }

private:
    const Column& column(int32_t c) const { return rows_.columns_[first_ + static_cast<size_t>(c)]; }
    std::optional<std::string_view> view(int32_t c) const {
        const Column& stored = column(c);
        // A negative length marks NULL, so 0 remains free for a value that is present but empty.
        if (stored.length < 0) return std::nullopt;
        return std::string_view(rows_.bytes_).substr(stored.at, static_cast<size_t>(stored.length));
    }

    const StoredRows& rows_;
    size_t first_;
};

// Copies the statement's current row, so it can be read after the statement has moved on. Integers
// sit in their cell; texts and blobs are appended to one shared buffer, with their offset and
// length in the cell, which spares an allocation per value.
void MessagesDatabase::StoredRows::add(const Statement& s, const RowOrder& order) {
    orders_.push_back(order);
    for (size_t c = 0; c < MessageColumns::count; ++c) {
        const auto column = static_cast<int32_t>(c);
        const MessageColumns::Kind kind = MessageColumns::kindOf(MessageColumns::all[c].field);
        Column& stored = columns_.emplace_back();
        if (kind == MessageColumns::Kind::integer) {
            stored.value = s.int64(column);
            continue;
        }
        const auto bytes = kind == MessageColumns::Kind::text ? s.textView(column) : s.dataView(column);
        // The cell has already been added at this point, so a NULL still takes up its place and
        // later cells keep their positions.
        if (!bytes) continue;
        // Checked before the casts below: up to this size the offset fits its 32 unsigned bits and
        // the length its 31. Beyond it they would wrap and point at the wrong bytes.
        if (bytes_.size() + bytes->size() > static_cast<size_t>(INT32_MAX))
            throw std::length_error("stored rows beyond 2 GiB");
        stored.at = static_cast<uint32_t>(bytes_.size());
        stored.length = static_cast<int32_t>(bytes->size());
        bytes_.append(*bytes);
    }
}

void MessagesDatabase::StoredRows::reserve(size_t rows, size_t bytes) {
    orders_.reserve(rows);
    columns_.reserve(rows * MessageColumns::count);
    bytes_.reserve(bytes);
}

// Decodes the row from the stored bytes and leaves them unchanged, so i may be asked for again. It
// must be below the number of rows added.
MessagesDatabase::MessageRow MessagesDatabase::StoredRows::row(size_t i) const {
    return MessageColumns::read(Columns(*this, i));
}

bool MessagesDatabase::indexLeadsWith(const char* table, const char* column) {
    Statement index = db_->prepare(
        "SELECT count(*) FROM pragma_index_list(?) l, pragma_index_info(l.name) i\n"
        "WHERE i.seqno = 0 AND i.name = ? COLLATE NOCASE AND l.partial = 0");
    index.bindAll({std::string(table), std::string(column)});
    return index.step() && index.int64(0) > 0;
}

bool MessagesDatabase::hasDateIndex() { return indexLeadsWith("message", "date"); }

bool MessagesDatabase::datesAreNumbers() {
    // Without an index led by the date, the test below would have to scan the table. The answer is
    // then no, and forEachMessageStatement lets SQLite sort.
    if (!hasDateIndex()) return false;
    // NULL sorts before every number, texts and blobs after them; both ends
    // of the index show whether any is there.
    Statement odd = db_->prepare("SELECT 1 FROM message WHERE date IS NULL OR date >= '' LIMIT 1");
    return !odd.step();
}

MessagesDatabase::RangePlan MessagesDatabase::plan(const std::vector<int64_t>& chatIDs,
                                                   std::optional<int64_t> startRaw, std::optional<int64_t> endRaw) {
    return plan(chatIDs, startRaw, endRaw, true, !attachmentColumns_.empty());
}

MessagesDatabase::RangePlan MessagesDatabase::plan(const std::vector<int64_t>& chatIDs,
                                                   std::optional<int64_t> startRaw, std::optional<int64_t> endRaw,
                                                   bool forMessages, bool forAttachments) {
    // Rows each way visits: every row of the chats; or, per row of the range
    // or per attachment, one look-up in each chat. Counts stop early: only the
    // smaller side matters.
    constexpr int64_t countLimit = 1 << 20;
    // With 3 chats a row costs 4 visits. If the range holds 500 rows, the date way costs 2,000;
    // with 10,000 attachments the attachment way costs 40,000, so the date way stands for both
    // reads. The chats' rows are then counted up to 2,001: 1,500 of them choose the chats, 2,001
    // the dates.
    const int64_t perRow = 1 + static_cast<int64_t>(chatIDs.size());
    struct Choice {
        // The default means that no other way has been weighed. INT64_MAX lets a counted way win
        // the comparison below, and lets decided() fall back to the chats when none was.
        Driver driver = Driver::chats;
        int64_t rows = INT64_MAX;
    };
    Choice messages, attachments;
    RangePlan plan;
    if (forAttachments)
        attachments = {Driver::attachments,
                       countUpTo(*db_, "SELECT 1 FROM message_attachment_join", {}, countLimit) * perRow};
    if ((startRaw || endRaw) && hasDateIndex()) {
        std::vector<SQLValue> values;
        const std::string narrowing = dateNarrowing(startRaw, endRaw, values);
        const int64_t rangeRows = countUpTo(*db_, "SELECT 1 FROM message m WHERE " + narrowing, values, countLimit);
        // Recorded only when the count ended by itself, since a count that reached the limit says
        // "at least". It is an upper bound because the narrowing admits more rows than the exact
        // range may.
        if (rangeRows < countLimit) plan.messagesAtMost_ = rangeRows;
        const int64_t dateRows = rangeRows * perRow;
        if (forMessages) messages = {Driver::dates, dateRows};
        if (dateRows < attachments.rows) attachments = {Driver::dates, dateRows};
    }
    // The largest cost among the ways still in the running; a choice left at its default counts as
    // 0, so that INT64_MAX does not force a full count. At 0 there is nothing to weigh the chats
    // against.
    const int64_t most = std::max(messages.driver == Driver::chats ? 0 : messages.rows,
                                  attachments.driver == Driver::chats ? 0 : attachments.rows);
    if (most == 0) return plan;
    const std::string chats = "j.chat_id IN (" + joinedDecimal(chatIDs, 0, chatIDs.size()) + ")";
    // One past the larger cost is enough to tell whether the chats have more rows than either way,
    // so a huge chat is not counted to its end.
    const int64_t chatRows = countUpTo(*db_, "SELECT 1 FROM chat_message_join j WHERE " + chats, {}, most + 1);
    // A tie goes to the chats.
    const auto decided = [&](const Choice& choice) { return chatRows <= choice.rows ? Driver::chats : choice.driver; };
    plan.messages = decided(messages);
    plan.attachments = decided(attachments);
    return plan;
}

// Looks GUIDs up 400 at a time to stay within SQLite's limit on bound parameters: 900 of them take
// statements of 400, 400 and 100. Rows are ordered by date within a batch but not across batches,
// and not in the order of the GUIDs. A GUID with no message, or whose message is in no chat,
// yields nothing.
std::vector<MessagesDatabase::MessageRow> MessagesDatabase::messages(const std::vector<std::string>& guids) {
    constexpr size_t batchSize = 400;
    std::vector<MessageRow> out;
    for (size_t from = 0; from < guids.size(); from += batchSize) {
        const size_t to = std::min(guids.size(), from + batchSize);
        std::string filter = "m.guid IN (";
        std::vector<SQLValue> values;
        for (size_t i = from; i < to; ++i) {
            filter += i > from ? ",?" : "?";
            values.emplace_back(guids[i]);
        }
        filter += ")";
        select(filter, values, [&](const Statement& s) { out.push_back(MessageColumns::read(s)); });
    }
    return out;
}

void MessagesDatabase::select(const std::string& filter, const std::vector<SQLValue>& values,
                              const std::function<void(const Statement&)>& visit) {
    Statement s = db_->prepare(messageSelect("chat_message_join j JOIN message m ON m.ROWID = j.message_id", filter) +
                               "\nORDER BY m.date, m.ROWID");
    s.bindAll(values);
    std::optional<int64_t> previousID;
    while (s.step()) {
        // Rows of one message share both sort keys, so a message joined to
        // several requested chats comes as adjacent rows: keep the first.
        const int64_t id = s.int64(MessageColumns::at("ROWID"));
        // An empty optional equals no id, so the first row passes even if its id is 0.
        if (previousID == id) continue;
        previousID = id;
        visit(s);
    }
}

// Columns are listed in the order of MessageColumns::all, which is what makes the positions from
// MessageColumns::at() and the reading by position hold. The from text must define the aliases
// that the table entries name.
std::string MessagesDatabase::messageSelect(const std::string& from, const std::string& filter) const {
    std::string sql = "SELECT ";
    for (const MessageColumns::Column& c : MessageColumns::all) {
        // Comparing addresses finds the first element of the array, the one that takes no comma
        // before it.
        if (&c != MessageColumns::all) sql += ", ";
        sql += c.optional ? column(messageColumns_, c.table, c.name) : std::string(c.table) + "." + c.name;
    }
    return sql + "\nFROM " + from + "\nWHERE " + filter;
}

// Returns attachments grouped by message and, within a message, by attachment id. A message joined
// to several of the chats repeats its attachments in the result, which is why they are filtered by
// GUID. Messages without attachments have no entry.
std::unordered_map<int64_t, std::vector<MessagesDatabase::AttachmentRow>> MessagesDatabase::attachments(
    const std::vector<int64_t>& chatIDs, std::optional<int64_t> startRaw, std::optional<int64_t> endRaw,
    const RangePlan* plan) {
    std::unordered_map<int64_t, std::vector<AttachmentRow>> out;
    if (chatIDs.empty() || attachmentColumns_.empty()) return out;
    std::vector<SQLValue> values;
    std::string filter = rangeFilter(chatIDs, startRaw, endRaw, values);
    // The same joins, in the order that visits the fewest rows.
    std::string from =
        "message_attachment_join x\nJOIN attachment a ON a.ROWID = x.attachment_id\nJOIN chat_message_join j ON "
        "j.message_id = x.message_id\nJOIN message m ON m.ROWID = x.message_id";
    // The plan changes how many rows are visited, not which are returned: the joins are the same
    // and the ORDER BY fixes the sequence. A plan passed in must have been made for the same chats
    // and range.
    switch ((plan ? *plan : this->plan(chatIDs, startRaw, endRaw, false, true)).attachments) {
        case Driver::chats:
            break;
        case Driver::attachments:
            // Starts from the attachments and looks up chats and messages for each, with CROSS
            // JOIN holding SQLite to that order. It pays when the store has few attachments but
            // the chats have many messages.
            from = "message_attachment_join x\nCROSS JOIN chat_message_join j ON j.message_id = x.message_id\n"
                   "CROSS JOIN message m ON m.ROWID = x.message_id\nCROSS JOIN attachment a ON a.ROWID = "
                   "x.attachment_id";
            break;
        case Driver::dates:
            from = "message m\nCROSS JOIN message_attachment_join x ON m.ROWID = x.message_id\n"
                   "CROSS JOIN chat_message_join j ON j.message_id = x.message_id\nCROSS JOIN attachment a ON "
                   "a.ROWID = x.attachment_id";
            // The planner picks dates only for a range with a bound, which dateNarrowing needs.
            // Its values follow those of rangeFilter, as its text does.
            filter += " AND " + dateNarrowing(startRaw, endRaw, values);
            break;
    }
    const auto C = [this](const char* name) { return column(attachmentColumns_, "a", name); };
    const std::string sql = "SELECT x.message_id, a.guid, " + C("filename") + ", " + C("mime_type") + ",\n       " +
                            C("uti") + ", " + C("transfer_name") + ", " + C("total_bytes") + ",\n       " +
                            C("is_sticker") + ", " + C("hide_attachment") + "\nFROM " + from + "\nWHERE " + filter +
                            "\nORDER BY x.message_id, a.ROWID";
    Statement s = db_->prepare(sql);
    s.bindAll(values);
    // Rows come grouped by message, so the GUIDs already listed are kept for
    // the current message only.
    std::optional<int64_t> currentMessage;
    std::unordered_set<std::string> seenGUIDs;
    while (s.step()) {
        AttachmentRow row = attachmentRow(s);
        if (currentMessage != row.messageID) {
            currentMessage = row.messageID;
            seenGUIDs.clear();
        }
        // The set copies the GUID, so the row can still be moved into the result on the next line.
        if (!seenGUIDs.insert(row.guid).second) continue;
        out[row.messageID].push_back(std::move(row));
    }
    return out;
}

// Each part begins with AND, so the text must follow a condition; its users write "WHERE 1" first.
// Parts are left out for columns the store lacks, and NULL is admitted by name since a bare
// comparison with it would drop the row.
std::string MessagesDatabase::searchableFilter() const {
    std::string filter;
    if (messageColumns_.count("associated_message_type")) filter += std::string(" AND ") + notReaction;
    if (messageColumns_.count("item_type")) filter += " AND (m.item_type IS NULL OR m.item_type NOT IN (1, 2, 3))";
    if (messageColumns_.count("date_retracted")) filter += " AND (m.date_retracted IS NULL OR m.date_retracted = 0)";
    return filter;
}

// Visits a text once per chat its message belongs to, so a message in two chats comes twice, and
// one in no chat not at all. Rows with nothing to show are skipped.
void MessagesDatabase::forEachText(const TextVisitor& visit, const Control& control) {
    Statement s = db_->prepare("SELECT m.ROWID, j.chat_id, m.date, m.text, " +
                               column(messageColumns_, "m", "attributedBody") +
                               "\nFROM chat_message_join j JOIN message m ON m.ROWID = j.message_id\nWHERE 1 " +
                               searchableFilter());
    db_->watched(control, [&] {
        for (uint64_t row = 0; s.step(); ++row) {
            // Polls at rows 0, 1024, 2048 and so on, so a stop requested beforehand takes effect
            // before the first text is decoded.
            if (row % rowsBetweenStops == 0) control.throwIfStopped();
            const std::string text = shownTextOf(s, 3, 4);
            if (!text.empty()) visit(s.int64(0), s.int64(1), s.int64(2), text);
        }
    });
}

// Keeps NULL and empty apart for the column text, and passes it on with the decoded body; the
// choice between the two is left to MessageText::text. The result is an owned string, so the views
// need to last only for this call.
std::string MessagesDatabase::shownText(std::optional<std::string_view> text, std::optional<std::string_view> body) {
    std::optional<AttributedBody> decoded;
    if (body) decoded = AttributedBody::fromData(*body);
    std::optional<std::string> column;
    if (text) column = text->empty() ? std::string() : Utf8::makeValid(*text);
    return MessageText::text(decoded, column);
}

void MessagesDatabase::forEachStoredText(const StoredTextVisitor& visit, const Control& control) {
    forEachStoredText(*db_, {}, visit, control);
}

std::optional<std::pair<int64_t, int64_t>> MessagesDatabase::messageRowIDBounds() {
    // Apart, each is one step down the table's tree; together they are a scan.
    Statement lowest = db_->prepare("SELECT min(ROWID) FROM message");
    Statement highest = db_->prepare("SELECT max(ROWID) FROM message");
    // On an empty table min() still returns a row, holding NULL, so a successful step is not
    // enough. The upper value is the highest ROWID itself, whereas RowIDRange::to is exclusive: a
    // range meant to include it must end one higher.
    if (!lowest.step() || lowest.isNull(0) || !highest.step()) return std::nullopt;
    return std::pair{lowest.int64(0), highest.int64(0)};
}

// Runs on the connection it is given and takes only the column names from this object. The range
// is half-open, so 1 to 100 and 100 to 200 meet without sharing row 100. Messages are read without
// their chats, so one comes once however many chats it is in.
void MessagesDatabase::forEachStoredText(SQLiteDatabase& connection, const RowIDRange& range,
                                         const StoredTextVisitor& visit, const Control& control) const {
    std::string bounds;
    std::vector<SQLValue> values;
    if (range.from) {
        bounds += " AND m.ROWID >= ?";
        values.emplace_back(*range.from);
    }
    if (range.to) {
        bounds += " AND m.ROWID < ?";
        values.emplace_back(*range.to);
    }
    Statement s = connection.prepare("SELECT m.ROWID, m.date, m.text, " +
                                     column(messageColumns_, "m", "attributedBody") + "\nFROM message m\nWHERE 1" +
                                     bounds + searchableFilter() + "\nORDER BY m.ROWID");
    s.bindAll(values);
    connection.watched(control, [&] {
        for (uint64_t row = 0; s.step(); ++row) {
            if (row % rowsBetweenStops == 0) control.throwIfStopped();
            // Text and body are passed on undecoded, as views of the current row. They stop being
            // valid at the next step, so the visitor must decode or copy them before it returns.
            visit(s.int64(0), s.int64(1), s.textView(2), s.dataView(3));
        }
    });
}

// Gives every pair of the join table, reactions included and in no set order. It supplies the
// chats that forEachStoredText leaves out.
void MessagesDatabase::forEachMessageChat(const std::function<void(int64_t messageID, int64_t chatID)>& visit) {
    Statement s = db_->prepare("SELECT message_id, chat_id FROM chat_message_join");
    while (s.step()) visit(s.int64(0), s.int64(1));
}

// An id with no message gets no entry, while a message with nothing to show gets an empty string;
// no filter is applied here.
std::unordered_map<int64_t, std::string> MessagesDatabase::texts(const std::vector<int64_t>& rowIDs,
                                                                 const Control& control) {
    constexpr size_t batchSize = 400;
    std::unordered_map<int64_t, std::string> out;
    const std::string body = column(messageColumns_, "m", "attributedBody");
    db_->watched(control, [&] {
        for (size_t from = 0; from < rowIDs.size(); from += batchSize) {
            control.throwIfStopped();
            // For 900 ids this reports 0, about 0.44 and about 0.89 before the final 1. With no
            // ids the loop does not run, so nothing is divided by zero.
            control.report(static_cast<double>(from) / static_cast<double>(rowIDs.size()));
            const size_t to = std::min(rowIDs.size(), from + batchSize);
            Statement s = db_->prepare("SELECT m.ROWID, m.text, " + body + " FROM message m\nWHERE m.ROWID IN (" +
                                       joinedDecimal(rowIDs, from, to) + ")");
            while (s.step()) out[s.int64(0)] = shownTextOf(s, 1, 2);
        }
    });
    control.report(1);
    return out;
}

// Turns a stored name into a path by text alone, without checking that the file exists or
// following links. Names under the Messages folder are moved to this store's own folder, so a
// store kept elsewhere finds its files beside it.
std::optional<std::string> MessagesDatabase::resolve(const std::optional<std::string>& filename) const {
    if (!filename || filename->empty()) return std::nullopt;
    static const std::string storePrefix = "~/Library/Messages/";
    if (filename->starts_with(storePrefix)) {
        std::string rest = filename->substr(storePrefix.size());
        // Joining a path that begins with a slash would replace the store's folder instead of
        // extending it, so leading slashes go. If nothing else is left, the whole rest is erased
        // and the folder itself is the result.
        rest.erase(0, rest.find_first_not_of('/'));
        const fs::path store = folder().empty() ? fs::path(".") : folder();
        const fs::path base = store.lexically_normal();
        const fs::path resolved = (store / rest).lexically_normal();
        // A name whose ".." segments climb out of the store's folder is not
        // followed: it would point at files the store has no business naming.
        const fs::path relative = resolved.lexically_relative(base);
        // With the store at /data/store, "a/../../x" resolves to /data/x, which is "../x" from the
        // store and is refused, while "a/../b" becomes "b" and is accepted. An empty relative path
        // means that none could be formed.
        if (relative.empty() || *relative.begin() == "..") return std::nullopt;
        return resolved.string();
    }
    const std::string& name = *filename;
    if (name == "~" || name.starts_with("~/")) {
        const char* home = std::getenv("HOME");
        // An unset or empty HOME falls back to the root, so the result is still an absolute path.
        const fs::path homeFolder(home && *home ? home : "/");
        if (name == "~") return homeFolder.string();
        return (homeFolder / name.substr(2)).lexically_normal().string();
    }
    // Absolute names are just tidied, and relative ones stay relative. A form such as "~name/file"
    // lands here too and keeps its tilde.
    return fs::path(name).lexically_normal().string();
}

}  // namespace quirewell
