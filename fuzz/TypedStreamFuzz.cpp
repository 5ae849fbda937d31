// Decodes arbitrary bytes as an archive and converts every top-level object.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/store/ArchivedValues.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace quirewell;
    // A Failure is an accepted outcome for malformed bytes; an unrelated exception escapes and
    // ends the run as a finding.
    try {
        const auto archive = TypedStream::decode(std::string_view(reinterpret_cast<const char*>(data), size));
        // Declared outside the loops, so one budget serves the whole archive.
        ArchivedValues::Budget budget;
        for (const auto& group : archive.groups())
            for (const auto& value : group.values)
                if (const auto* object = value.object()) ArchivedValues::plainValue(*object, 0, budget);
    } catch (const TypedStream::Failure&) {
    }
    return 0;
}
