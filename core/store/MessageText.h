#pragma once
// The one rule that turns a message's decoded body and its plain text column
// into the text that is shown, searched, quoted, fingerprinted and exported.

#include <optional>
#include <string>

#include "core/store/AttributedBody.h"

namespace quirewell::MessageText {

// A decoded body wins over the column, even when its text is empty; the
// result has no attachment markers and no surrounding white space.
std::string text(const std::optional<AttributedBody>& body, const std::optional<std::string>& column);

}  // namespace quirewell::MessageText
