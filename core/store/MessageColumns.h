// The columns of a message row, in the order the query selects them: where
// each comes from and the field it fills. The query and the reading of its
// rows are both made from this one table, so no place is counted by hand.
#pragma once

#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "core/store/MessagesDatabase.h"

namespace quirewell::MessageColumns {

using Row = MessagesDatabase::MessageRow;

// The field a column fills; its type says how the column is read.
using Field = std::variant<int64_t Row::*, bool Row::*, std::string Row::*, std::optional<std::string> Row::*,
                           std::optional<Bytes> Row::*>;

struct Column {
    const char* table;  // the query's alias: "m" the message, "j" its chat join
    const char* name;
    bool optional;  // selected as NULL where the message table lacks it
    Field field;
};

inline constexpr bool required = false;
inline constexpr bool optional = true;

inline constexpr Column all[] = {
    {"m", "ROWID", required, &Row::id},
    {"m", "guid", required, &Row::guid},
    {"m", "text", required, &Row::text},
    {"m", "attributedBody", optional, &Row::body},
    {"m", "handle_id", required, &Row::handleID},
    {"m", "is_from_me", required, &Row::isFromMe},
    {"m", "date", required, &Row::date},
    {"m", "date_read", optional, &Row::dateRead},
    {"m", "date_delivered", optional, &Row::dateDelivered},
    {"m", "service", optional, &Row::service},
    {"m", "subject", optional, &Row::subject},
    {"m", "associated_message_guid", optional, &Row::associatedGUID},
    {"m", "associated_message_type", optional, &Row::associatedType},
    {"m", "associated_message_emoji", optional, &Row::associatedEmoji},
    {"m", "item_type", optional, &Row::itemType},
    {"m", "group_action_type", optional, &Row::groupActionType},
    {"m", "group_title", optional, &Row::groupTitle},
    {"m", "other_handle", optional, &Row::otherHandle},
    {"m", "balloon_bundle_id", optional, &Row::balloonBundleID},
    {"m", "expressive_send_style_id", optional, &Row::effectStyle},
    {"m", "thread_originator_guid", optional, &Row::threadOriginatorGUID},
    {"m", "date_edited", optional, &Row::dateEdited},
    {"m", "date_retracted", optional, &Row::dateRetracted},
    {"m", "message_summary_info", optional, &Row::summaryInfo},
    {"m", "is_audio_message", optional, &Row::isAudio},
    {"j", "chat_id", required, &Row::chatID},
};

inline constexpr size_t count = std::size(all);

// Only the message table's columns are looked for in its schema.
static_assert([] {
    for (const Column& c : all)
        if (c.optional && std::string_view(c.table) != "m") return false;
    return true;
}());

// A column's place in the query; a name the table lacks does not compile.
consteval int32_t at(std::string_view name) {
    for (size_t c = 0; c < count; ++c)
        if (all[c].name == name) return static_cast<int32_t>(c);
    throw "not a message column";
}

// How a column's value is kept between the store and the row.
enum class Kind : uint8_t { integer, text, blob };

constexpr Kind kindOf(const Field& field) {
    if (std::holds_alternative<int64_t Row::*>(field) || std::holds_alternative<bool Row::*>(field))
        return Kind::integer;
    if (std::holds_alternative<std::optional<Bytes> Row::*>(field)) return Kind::blob;
    return Kind::text;
}

namespace detail {
template <class... Readers>
struct Overloaded : Readers... {
    using Readers::operator()...;
};
template <class... Readers>
Overloaded(Readers...) -> Overloaded<Readers...>;
}  // namespace detail

// The row of one result. Columns is a Statement, or anything reading a
// column by place as one does.
template <class Columns>
Row read(const Columns& s) {
    Row row;
    for (size_t c = 0; c < count; ++c) {
        const auto i = static_cast<int32_t>(c);
        std::visit(detail::Overloaded{
                       [&](int64_t Row::*f) { row.*f = s.int64(i); },
                       [&](bool Row::*f) { row.*f = s.int64(i) != 0; },
                       [&](std::string Row::*f) { row.*f = s.string(i).value_or(""); },
                       [&](std::optional<std::string> Row::*f) { row.*f = s.string(i); },
                       [&](std::optional<Bytes> Row::*f) { row.*f = s.data(i); },
                   },
                   all[c].field);
    }
    return row;
}

}  // namespace quirewell::MessageColumns
