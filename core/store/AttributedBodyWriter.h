#pragma once
// Writes message bodies in the archive format the store reader decodes, for the
// sample library: part 0 over the text, the i-th attachment GUID (part i) on
// the i-th U+FFFC, and links over the first occurrence of their text.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quirewell::AttributedBodyWriter {

// Link text as it occurs in the message, and the URL text; applied in order.
using Links = std::vector<std::pair<std::string, std::string>>;

std::string archive(std::string_view text, const std::vector<std::string>& attachmentGUIDs = {},
                    const Links& links = {});

// Whether the text parses as an absolute or relative URL reference.
bool isValidURL(std::string_view text);

}  // namespace quirewell::AttributedBodyWriter
