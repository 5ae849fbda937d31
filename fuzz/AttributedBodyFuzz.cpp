// Reads arbitrary bytes as a message body.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/store/AttributedBody.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace quirewell;
    // Only a body that decodes reaches the two readers, whose results are dropped: the run looks
    // for crashes, not values.
    if (const auto body = AttributedBody::fromData(std::string_view(reinterpret_cast<const char*>(data), size))) {
        body->plainText();
        body->attachmentGUIDs();
    }
    return 0;
}
