// TZif bytes: parsing and handing the zone to ICU must refuse or succeed, never crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/tz/RuleBasedZone.h"
#include "core/tz/TzFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        const auto file = quirewell::TzFile::parse(std::string_view(reinterpret_cast<const char*>(data), size));
        auto zone = quirewell::RuleBasedZone::build("Fuzz/Zone", file);
        int32_t raw = 0, dst = 0;
        UErrorCode status = U_ZERO_ERROR;
        for (double ms : {-1e13, 0.0, 1.7e12, 4e12}) zone->getOffset(ms, false, raw, dst, status);
    } catch (const std::exception&) {
    }
    return 0;
}
