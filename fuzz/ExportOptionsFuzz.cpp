// Reads arbitrary text as export options' JSON, which a verified PDF carries.
// Options that decode encode back to the same options.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/export/ExportOptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace quirewell;
    try {
        const ExportOptions options = ExportOptions::fromJSON(std::string_view(reinterpret_cast<const char*>(data), size));
        if (!(ExportOptions::fromJSON(options.json()) == options)) std::abort();
    } catch (const ExportOptions::Failure&) {
    }
    return 0;
}
