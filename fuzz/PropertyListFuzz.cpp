// Reads arbitrary bytes as a binary property list: the structure check
// (nesting, cycles, the size once shared references are expanded) and the
// conversion of what libplist reads.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/store/PropertyList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    quirewell::PropertyList::parseBinary(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
