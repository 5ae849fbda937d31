#pragma once
// Base64 of RFC 4648, standard and URL-safe alphabets.

#include <optional>
#include <string>
#include <string_view>

namespace quirewell::Base64 {

// Standard alphabet with "=" fill to a multiple of four characters.
std::string encode(std::string_view bytes);
// URL-safe alphabet ("-" and "_"), no fill characters.
std::string encodeUrlSafeUnpadded(std::string_view bytes);

// Strict decoding of the standard alphabet: the length must be a multiple of
// four, "=" may only fill the last one or two places, and no character is
// skipped. Absent on any fault.
std::optional<std::string> decodeStrict(std::string_view text);

}  // namespace quirewell::Base64
