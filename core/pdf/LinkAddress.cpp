#include "core/pdf/LinkAddress.h"

#include <algorithm>
#include <cctype>

namespace quirewell::LinkAddress {
namespace {

bool isSchemeCharacter(unsigned char c) { return std::isalnum(c) || c == '+' || c == '-' || c == '.'; }

// Characters a URL holds as they are (RFC 3986 unreserved, reserved and "%").
bool isUrlCharacter(unsigned char c) {
    if (std::isalnum(c)) return true;
    static constexpr std::string_view allowed = "-._~:/?#[]@!$&'()*+,;=%";
    return allowed.find(static_cast<char>(c)) != std::string_view::npos;
}

std::string lowercased(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

}  // namespace

std::optional<std::string> parse(std::string_view text) {
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0) return std::nullopt;
    if (!std::isalpha(static_cast<unsigned char>(text[0]))) return std::nullopt;
    for (size_t i = 0; i < colon; ++i)
        if (!isSchemeCharacter(static_cast<unsigned char>(text[i]))) return std::nullopt;
    const std::string scheme = lowercased(text.substr(0, colon));
    const std::string_view rest = text.substr(colon + 1);
    if (scheme != "http" && scheme != "https" && scheme != "mailto" && scheme != "tel") return std::nullopt;
    if (rest.empty()) return std::nullopt;
    if (scheme == "http" || scheme == "https") {
        if (rest.substr(0, 2) != "//") return std::nullopt;
        const std::string_view authority = rest.substr(2, rest.find_first_of("/?#", 2) - 2);
        const std::string_view host = authority.substr(authority.rfind('@') + 1);
        if (host.empty() || host.front() == ':') return std::nullopt;
    }
    std::string address = scheme + ":";
    static constexpr char hex[] = "0123456789ABCDEF";
    for (const char ch : rest) {
        const auto c = static_cast<unsigned char>(ch);
        if (c <= 0x20 || c == 0x7F) return std::nullopt;  // white space and control characters
        if (isUrlCharacter(c)) {
            address += ch;
        } else {
            address += '%';
            address += hex[c >> 4];
            address += hex[c & 15];
        }
    }
    return address;
}

}  // namespace quirewell::LinkAddress
