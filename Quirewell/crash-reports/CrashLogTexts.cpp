/*
 * Gathers, ahead of a crash, the parts of a log that need allocation, file reading or JSON
 * escaping. The system facts come from the os-release text and uname, and are joined with the
 * identity and the image table into strings that stop in the middle of a JSON value.
 * CrashLogWriter::write later puts its own bytes between and after these pieces, so a change to a
 * quote or bracket here needs the matching change there.
 */
#include "Quirewell/crash-reports/CrashLogTexts.h"

#include <fstream>
#include <sstream>
#include <sys/utsname.h>

#include "core/base/CanonicalJson.h"
#include "Quirewell/crash-reports/DiagnosticReports.h"

namespace quirewell {
namespace {

std::string quoted(const std::string& text) { return *CanonicalJson::write(CanonicalJson::Value(text)); }

std::string member(const char* key, const std::string& value) { return quoted(key) + ":" + quoted(value); }

// A file that cannot be opened gives an empty string, which is what lets current() fall through to
// its second path.
std::string readFile(const char* path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Strips one pair of matching quotes. The size test keeps a lone quote from counting as both ends
// of a pair.
std::string unquoted(std::string value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return value;
}

}  // namespace

std::string SystemFacts::trainOf(const std::string& osRelease) {
    std::string name, version;
    std::istringstream lines(osRelease);
    for (std::string line; std::getline(lines, line);) {
        const size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        const std::string key = line.substr(0, equals);
        // The whole key is compared, so PRETTY_NAME or VERSION does not match. NAME="Debian
        // GNU/Linux" with VERSION_ID="12" gives "Debian GNU/Linux 12"; if a key is repeated, the
        // last one wins.
        if (key == "NAME") name = unquoted(line.substr(equals + 1));
        if (key == "VERSION_ID") version = unquoted(line.substr(equals + 1));
    }
    if (name.empty()) name = "Linux";
    return version.empty() ? name : name + " " + version;
}

SystemFacts SystemFacts::current() {
    SystemFacts facts;
    std::string osRelease = readFile("/etc/os-release");
    if (osRelease.empty()) osRelease = readFile("/usr/lib/os-release");
    facts.train = trainOf(osRelease);
    utsname names{};
    if (uname(&names) == 0) {
        facts.release = names.release;
        facts.machine = names.machine;
    }
    return facts;
}

CrashLogTexts CrashLogTexts::make(const CrashIdentity& identity, const SystemFacts& system, LoadedImages images) {
    CrashLogTexts texts;
    texts.folder = DiagnosticReports::folder().string();
    texts.retiredFolder = DiagnosticReports::retiredFolder().string();
    texts.processName = identity.processName;
    texts.headerStart = "{" + member("app_name", identity.processName) + "," + member("bundleID", identity.bundleID) +
                        "," + member("app_version", identity.version) + "," +
                        member("build_version", identity.build) + ",\"bug_type\":\"309\",\"timestamp\":\"";
    texts.headerEnd = "\"}\n";
    std::string body = "{\"bundleInfo\":{" + member("CFBundleShortVersionString", identity.version) + "," +
                       member("CFBundleVersion", identity.build) + "},\"osVersion\":{" +
                       member("train", system.train) + "," + member("build", system.release) + "}," +
                       member("cpuType", system.machine) + ",\"usedImages\":[";
    // The order must stay that of the image table, since the writer refers to an image by its
    // index in it.
    for (size_t i = 0; i < images.images().size(); ++i) {
        if (i) body += ',';
        body += "{" + member("name", images.images()[i].path) + "}";
    }
    body += "],\"exception\":{\"type\":\"";
    texts.bodyStart = std::move(body);
    // Moved only now because the loop above still reads the table.
    texts.images = std::move(images);
    return texts;
}

}  // namespace quirewell
