// Reads arbitrary text as a PDF's Keywords: a verification record is outside
// input. A record that decodes encodes back to one that decodes the same.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/pdf/VerificationRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace quirewell;
    const auto record = VerificationRecord::decode(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!record) return 0;
    const auto encoded = record->encoded();
    if (!encoded) return 0;
    const auto again = VerificationRecord::decode(*encoded);
    if (!again || *again != *record) std::abort();
    return 0;
}
