#include "core/pdf/LinkAddress.h"

#include <algorithm>
#include <cctype>

#include "core/base/Ascii.h"
#include "core/base/PercentEncoding.h"

namespace quirewell::LinkAddress {
namespace {

bool isSchemeCharacter(unsigned char c) { return std::isalnum(c) || c == '+' || c == '-' || c == '.'; }

// What a URL holds as it is besides letters and digits (RFC 3986 unreserved, reserved and "%").
constexpr std::string_view keptInURL = "-._~:/?#[]@!$&'()*+,;=%";

// "example.com/path": dot-separated labels of letters, digits and hyphens
// ending in a top-level name of two letters or more, then nothing or a path.
bool isHostLike(std::string_view text) {
    // The port is not split off, so "example.com:80" fails on its last label "com:80" and is then
    // refused as having the unlisted scheme "example.com".
    const std::string_view host = text.substr(0, text.find_first_of("/?#"));
    const size_t lastDot = host.rfind('.');
    if (lastDot == std::string_view::npos || lastDot == 0) return false;
    const std::string_view top = host.substr(lastDot + 1);
    if (top.size() < 2 || !std::all_of(top.begin(), top.end(), [](unsigned char c) { return std::isalpha(c); }))
        return false;
    size_t labelLength = 0;
    for (const char ch : host) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '.') {
            // Refuses an empty label, as in "a..com".
            if (labelLength == 0) return false;
            labelLength = 0;
        } else if (std::isalnum(c) || c == '-') {
            ++labelLength;
        } else {
            return false;
        }
    }
    return labelLength > 0;
}

}  // namespace

std::optional<std::string> parse(std::string_view text) {
    if (isHostLike(text)) return parse("http://" + std::string(text));
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0) return std::nullopt;
    if (!std::isalpha(static_cast<unsigned char>(text[0]))) return std::nullopt;
    for (size_t i = 0; i < colon; ++i)
        if (!isSchemeCharacter(static_cast<unsigned char>(text[i]))) return std::nullopt;
    const std::string scheme = Ascii::lowercased(text.substr(0, colon));
    const std::string_view rest = text.substr(colon + 1);
    if (scheme != "http" && scheme != "https" && scheme != "mailto" && scheme != "tel" && scheme != "sms")
        return std::nullopt;
    if (rest.empty()) return std::nullopt;
    if (scheme == "http" || scheme == "https") {
        if (rest.substr(0, 2) != "//") return std::nullopt;
        // Without a path, find_first_of gives npos; the length is then still huge and substr cuts
        // it at the end.
        const std::string_view authority = rest.substr(2, rest.find_first_of("/?#", 2) - 2);
        // Without an "@", rfind gives npos and adding 1 wraps to 0, which keeps the whole
        // authority. In "user@:80" the host is ":80", which the next line refuses.
        const std::string_view host = authority.substr(authority.rfind('@') + 1);
        if (host.empty() || host.front() == ':') return std::nullopt;
    }
    std::string address = scheme + ":";
    for (const char ch : rest) {
        const auto c = static_cast<unsigned char>(ch);
        if (c <= 0x20 || c == 0x7F) return std::nullopt;  // white space and control characters
    }
    // "%" is among the kept characters, so an escape already in the text, such as "%20", is not
    // encoded twice.
    PercentEncoding::append(address, rest, keptInURL);
    return address;
}

}  // namespace quirewell::LinkAddress
