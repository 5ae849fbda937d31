#pragma once
// Raw bytes as read from a store column or a file.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quirewell {

using Bytes = std::vector<uint8_t>;

inline std::string_view asView(const Bytes& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

inline Bytes toBytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

}  // namespace quirewell
