#pragma once
// Percent-encoding for URLs and URIs: every byte that is neither an ASCII
// letter or digit nor one of the characters a caller keeps becomes "%XX"
// (upper-case hex digits). The bytes are taken as they are (UTF-8 text gives
// one escape per byte).

#include <string>
#include <string_view>

namespace quirewell::PercentEncoding {

void append(std::string& out, std::string_view bytes, std::string_view kept);
std::string encoded(std::string_view bytes, std::string_view kept);

}  // namespace quirewell::PercentEncoding
