// Crash logs are read from files on disk: whatever they hold, reading one must
// not crash, and a report built from valid text survives its JSON form.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/base/Utf8.h"
#include "Quirewell/crash-reports/SystemCrashLog.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)quirewell::SystemCrashLog::header(text);
    const auto report = quirewell::SystemCrashLog::report(text, "quirewell");
    if (report && quirewell::Utf8::isValid(text)) {
        const auto json = report->json();
        if (!json || quirewell::CrashReport::decode(*json) != *report) std::abort();
    }
    return 0;
}
