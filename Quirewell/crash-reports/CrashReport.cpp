#include "Quirewell/crash-reports/CrashReport.h"

#include "core/base/CanonicalJson.h"

namespace quirewell {
namespace {

using CanonicalJson::Object;
using CanonicalJson::Value;

void putText(Object& object, const char* key, const std::optional<std::string>& text) {
    if (text) object.emplace(key, *text);
}

void putInteger(Object& object, const char* key, const std::optional<int64_t>& number) {
    if (number) object.emplace(key, *number);
}

const Value* member(const Value& object, const char* key, bool required) {
    const Value* value = object.find(key);
    if (value && value->isNull() && !required) return nullptr;
    if (!value && required) throw CrashReport::Failure(std::string("missing key \"") + key + "\"");
    return value;
}

std::optional<std::string> readText(const Value& object, const char* key, bool required = false) {
    const Value* value = member(object, key, required);
    if (!value) return std::nullopt;
    if (!value->isString()) throw CrashReport::Failure(std::string("\"") + key + "\" is not a string");
    return value->asString();
}

std::optional<int64_t> readInteger(const Value& object, const char* key) {
    const Value* value = member(object, key, false);
    if (!value) return std::nullopt;
    const std::optional<int64_t> number = value->isNumber() ? value->exactInteger() : std::nullopt;
    if (!number) throw CrashReport::Failure(std::string("\"") + key + "\" is not an integer");
    return number;
}

CrashReport::Frame readFrame(const Value& value) {
    if (!value.isObject()) throw CrashReport::Failure("a frame is not an object");
    return {readText(value, "i"), readText(value, "s"), readText(value, "f"), readInteger(value, "l"),
            readInteger(value, "o")};
}

}  // namespace

std::optional<std::string> CrashReport::json() const {
    Object object{{"app", app}, {"channel", channel}, {"v", v}, {"kind", kind}};
    putText(object, "build", build);
    putText(object, "os", os);
    putText(object, "arch", arch);
    putText(object, "model", model);
    CanonicalJson::Array list;
    list.reserve(frames.size());
    for (const Frame& frame : frames) {
        Object entry;
        putText(entry, "i", frame.i);
        putText(entry, "s", frame.s);
        putText(entry, "f", frame.f);
        putInteger(entry, "l", frame.l);
        putInteger(entry, "o", frame.o);
        list.emplace_back(std::move(entry));
    }
    object.emplace("frames", std::move(list));
    return CanonicalJson::write(Value(std::move(object)));
}

CrashReport CrashReport::decode(std::string_view json) {
    const std::optional<Value> parsed = CanonicalJson::parse(json);
    if (!parsed || !parsed->isObject()) throw Failure("not a JSON object");
    const Value& object = *parsed;
    CrashReport report;
    report.app = *readText(object, "app", true);
    report.channel = *readText(object, "channel", true);
    report.v = *readText(object, "v", true);
    report.build = readText(object, "build");
    report.os = readText(object, "os");
    report.arch = readText(object, "arch");
    report.model = readText(object, "model");
    report.kind = *readText(object, "kind", true);
    const Value* frames = member(object, "frames", true);
    if (!frames->isArray()) throw Failure("\"frames\" is not an array");
    for (const Value& frame : frames->asArray()) report.frames.push_back(readFrame(frame));
    return report;
}

}  // namespace quirewell
