// Reads arbitrary bytes as an edit and unsend summary.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/store/SummaryInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    quirewell::SummaryInfo::fromData(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
