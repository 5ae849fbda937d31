/*
 * Chooses a message's text source, body or column, and leaves the cleaning to AttributedBody's
 * plainText.
 */
#include "core/store/MessageText.h"

namespace quirewell::MessageText {

std::string text(const std::optional<AttributedBody>& body, const std::optional<std::string>& column) {
    if (body) return body->plainText();
    // An absent column is passed as an empty view.
    return AttributedBody::plainText(column ? std::string_view(*column) : std::string_view());
}

}  // namespace quirewell::MessageText
