#pragma once
// The edit and unsend summary of a message (the store's message_summary_info
// property list): the earlier versions of its parts and the unsent parts.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/store/Message.h"

namespace quirewell {

struct SummaryInfo {
    std::vector<EditVersion> versions;    // all parts' earlier versions, parts ascending
    std::vector<int64_t> retractedParts;  // unsent parts, in stored order

    // None for empty bytes (absent ones included), bytes that are not a
    // property list, and a property list whose top is not a dictionary.
    static std::optional<SummaryInfo> fromData(std::string_view bytes);

    friend bool operator==(const SummaryInfo&, const SummaryInfo&) = default;
};

}  // namespace quirewell
