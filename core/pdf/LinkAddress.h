#pragma once
// Link addresses come from message text, so they are outside input: only a
// text that parses as an http, https, mailto, tel or sms URL, or a text that
// reads as a host name with an optional path, becomes a link.

#include <optional>
#include <string>
#include <string_view>

namespace quirewell::LinkAddress {

// The address as it goes into the PDF: the scheme lower-cased and bytes that a
// URL may not hold as they are (non-ASCII, quotes, angle brackets, ...)
// percent-encoded; a host name alone gets "http://". Absent for other
// schemes, for texts with white space or control characters, and for http(s)
// addresses without a host.
std::optional<std::string> parse(std::string_view text);

}  // namespace quirewell::LinkAddress
