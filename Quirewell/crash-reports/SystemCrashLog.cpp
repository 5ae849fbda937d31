/*
 * Parses the two JSON parts of a log and copies out chosen fields only, so a key nobody asks for
 * never reaches the report. The small lookup helpers answer a null parent, a missing key and a
 * wrong type alike with nothing, which lets lookups be chained without checks. `header` and
 * `report` share `headerOf` for deciding whose log it is and whether it is a crash. Strings taken
 * from the log pass through `Clean` on their way into the report; `app` comes from the caller as
 * it is.
 */
#include "Quirewell/crash-reports/SystemCrashLog.h"

#include <memory>

#include <unicode/parsepos.h>
#include <unicode/smpdtfmt.h>

#include "core/base/CanonicalJson.h"
#include "core/base/Utf8.h"
#include "Quirewell/crash-reports/Clean.h"

namespace quirewell::SystemCrashLog {
namespace {

using CanonicalJson::Array;
using CanonicalJson::Value;

std::optional<std::string> text(const Value* object, const char* key) {
    const Value* value = object ? object->find(key) : nullptr;
    if (!value || !value->isString()) return std::nullopt;
    return value->asString();
}

std::optional<int64_t> integer(const Value* object, const char* key) {
    const Value* value = object ? object->find(key) : nullptr;
    if (!value || !value->isNumber()) return std::nullopt;
    return value->exactInteger();
}

const Value* object(const Value* parent, const char* key) {
    const Value* value = parent ? parent->find(key) : nullptr;
    return value && value->isObject() ? value : nullptr;
}

// A single element that is not an object rejects the whole list, so callers may call `find` on
// each element unchecked. An empty list is still returned, not null.
const Array* objectList(const Value* parent, const char* key) {
    const Value* value = parent ? parent->find(key) : nullptr;
    if (!value || !value->isArray()) return nullptr;
    for (const Value& element : value->asArray())
        if (!element.isObject()) return nullptr;
    return &value->asArray();
}

// Pointers got from `object` and `objectList` lead into the returned value, so the caller has to
// keep it alive while using them.
std::optional<Value> parseObject(std::string_view json) {
    std::optional<Value> parsed = CanonicalJson::parse(json);
    if (!parsed || !parsed->isObject()) return std::nullopt;
    return parsed;
}

// Without a line feed `find` gives `npos` and the whole text is taken, so a header line on its own
// works too.
std::string_view firstLine(std::string_view text) { return text.substr(0, text.find('\n')); }

std::optional<Header> headerOf(const Value& json) {
    Header out;
    std::optional<std::string> reportType = text(&json, "bug_type");
    // The type may be written as a string or a number: "309" and 309 both end up as "309". With
    // neither, the comparison below is false and the log is no crash.
    if (!reportType)
        if (const std::optional<int64_t> number = integer(&json, "bug_type")) reportType = std::to_string(*number);
    out.bundleID = text(&json, "bundleID");
    out.processName = text(&json, "app_name");
    if (!out.processName) out.processName = text(&json, "name");
    // A stamp that cannot be read only leaves the date absent; the rest of the header stands.
    if (const std::optional<std::string> stamp = text(&json, "timestamp")) out.date = parseDate(*stamp);
    out.isCrash = reportType == "309";
    return out;
}

std::optional<std::string> firstOf(std::optional<std::string> a, std::optional<std::string> b) { return a ? a : b; }

// Keeps an absent value absent instead of turning it into an empty string.
std::optional<std::string> cut(std::optional<std::string> value, size_t max) {
    if (!value) return std::nullopt;
    return Clean::prefix(*value, max);
}

// A train "Debian" with build "6.1" gives "Debian (6.1)", and a train alone gives "Debian". A
// build without a train gives nothing.
std::optional<std::string> systemVersion(const Value* body) {
    const Value* version = object(body, "osVersion");
    const std::optional<std::string> train = text(version, "train");
    if (!train) return std::nullopt;
    const std::optional<std::string> build = text(version, "build");
    return build ? *train + " (" + *build + ")" : *train;
}

// The exception's type and signal, else the termination indicator, else
// "crash"; scrubbed like a symbol because the indicator may be free text.
std::string kind(const Value* body) {
    const Value* exception = object(body, "exception");
    std::string joined;
    bool first = true;
    for (const char* key : {"type", "signal"}) {
        const std::optional<std::string> part = text(exception, key);
        if (!part) continue;
        // The separator goes only between two parts: "SEGV_MAPERR" and "SIGSEGV" are joined by the
        // dot, while a lone signal stands bare.
        if (!first) joined += " \u00B7 ";
        joined += *part;
        first = false;
    }
    if (joined.empty()) joined = text(object(body, "termination"), "indicator").value_or("crash");
    return Clean::symbol(joined, 80);
}

// Picks the frames in a fixed order: the exception's own backtrace, then the thread named by
// `faultingThread`, then the first thread marked as triggered, then thread 0. The result points
// into `body`.
const Array* chosenFrames(const Value* body) {
    if (const Array* backtrace = objectList(body, "lastExceptionBacktrace")) return backtrace;
    const Array* threads = objectList(body, "threads");
    if (!threads) return nullptr;
    int64_t index = 0;
    if (const std::optional<int64_t> faulting = integer(body, "faultingThread")) {
        // A stated index is taken at its word. If it lies outside the list there are no frames at
        // all, rather than those of some other thread.
        index = *faulting;
    } else {
        for (size_t i = 0; i < threads->size(); ++i) {
            const Value* triggered = (*threads)[i].find("triggered");
            if (triggered && triggered->isBool() && triggered->asBool()) {
                index = static_cast<int64_t>(i);
                break;
            }
        }
    }
    // Also covers an empty thread list, where the default index 0 is already out of range.
    if (index < 0 || static_cast<uint64_t>(index) >= threads->size()) return nullptr;
    return objectList(&(*threads)[static_cast<size_t>(index)], "frames");
}

CrashReport::Frame frameOf(const Value& entry, const Array* images) {
    CrashReport::Frame frame;
    const std::optional<int64_t> imageIndex = integer(&entry, "imageIndex");
    // An index outside the image list, or an image without a name, leaves `i` absent while the
    // frame keeps its other fields.
    if (images && imageIndex && *imageIndex >= 0 && static_cast<uint64_t>(*imageIndex) < images->size())
        if (const std::optional<std::string> name = text(&(*images)[static_cast<size_t>(*imageIndex)], "name"))
            frame.i = Clean::base(*name, 64);
    if (const std::optional<std::string> symbol = text(&entry, "symbol")) frame.s = Clean::symbol(*symbol, 300);
    if (const std::optional<std::string> file = text(&entry, "sourceFile")) frame.f = Clean::base(*file, 80);
    // A line number is copied only when the entry has a `sourceFile` key, since it means little
    // without a file. The offset below has no such condition.
    if (entry.find("sourceFile")) frame.l = integer(&entry, "sourceLine");
    frame.o = integer(&entry, "imageOffset");
    return frame;
}

}  // namespace

std::optional<Header> header(std::string_view text) {
    const std::optional<Value> json = parseObject(firstLine(text));
    if (!json) return std::nullopt;
    return headerOf(*json);
}

std::optional<CrashReport> report(std::string_view whole, const std::string& app) {
    const size_t lineFeed = whole.find('\n');
    if (lineFeed == std::string_view::npos) return std::nullopt;
    // The header is judged before the body is parsed, so a log of another kind costs only its
    // first line.
    const std::optional<Value> head = parseObject(whole.substr(0, lineFeed));
    if (!head || !headerOf(*head)->isCrash) return std::nullopt;
    const std::optional<Value> parsedBody = parseObject(whole.substr(lineFeed + 1));
    if (!parsedBody) return std::nullopt;
    const Value* body = &*parsedBody;

    CrashReport out;
    out.app = app;
    const Value* bundle = object(body, "bundleInfo");
    // The body's bundle details win over the header's. `v` is a required field and falls back to
    // an empty string, whereas `build` and `os` may stay absent.
    out.v = Clean::prefix(
        firstOf(text(bundle, "CFBundleShortVersionString"), text(&*head, "app_version")).value_or(""), 32);
    out.build = cut(firstOf(text(bundle, "CFBundleVersion"), text(&*head, "build_version")), 32);
    out.os = cut(systemVersion(body), 40);
    out.kind = kind(body);
    const Array* images = objectList(body, "usedImages");
    if (const Array* frames = chosenFrames(body)) {
        // Frames past the limit are dropped from the end, which keeps those listed first.
        const size_t count = std::min(frames->size(), CrashReport::maxFrames);
        out.frames.reserve(count);
        for (size_t i = 0; i < count; ++i) out.frames.push_back(frameOf((*frames)[i], images));
    }
    if (const std::optional<std::string> cpu = text(body, "cpuType")) out.arch = Clean::arch(*cpu);
    if (const std::optional<std::string> model = text(body, "modelCode")) out.model = Clean::modelClass(*model);
    return out;
}

std::optional<Date> parseDate(std::string_view stamp) {
    static constexpr const char* patterns[] = {"yyyy-MM-dd HH:mm:ss.SS Z", "yyyy-MM-dd HH:mm:ss Z",
                                               "yyyy-MM-dd HH:mm:ss.SSSS Z"};
    const std::u16string units = Utf8::toUtf16(stamp);
    const icu::UnicodeString source(units.data(), static_cast<int32_t>(units.size()));
    for (const char* pattern : patterns) {
        UErrorCode status = U_ZERO_ERROR;
        // The fixed locale keeps the user's own settings from changing how the stamp is read.
        icu::SimpleDateFormat format(icu::UnicodeString(pattern), icu::Locale("en_US_POSIX"), status);
        if (U_FAILURE(status)) continue;
        format.setLenient(false);
        icu::ParsePosition position(0);
        const UDate parsed = format.parse(source, position);
        // The pattern has to use up the entire stamp, so trailing text fails. ICU counts in
        // milliseconds: 1700000000120 becomes 1700000000.12 seconds.
        if (position.getErrorIndex() < 0 && position.getIndex() == source.length())
            return Date::fromUnixSeconds(parsed / 1000.0);
    }
    return std::nullopt;
}

}  // namespace quirewell::SystemCrashLog
