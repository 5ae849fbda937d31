#include "Quirewell/crash-reports/CrashReporter.h"

#include <algorithm>
#include <fcntl.h>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

#include "core/base/Utf8.h"
#include "Quirewell/crash-reports/DiagnosticReports.h"
#include "Quirewell/crash-reports/HelpImprove.h"
#include "Quirewell/crash-reports/SystemCrashLog.h"

namespace quirewell {
namespace {

struct Candidate {
    CrashReporter::Pending entry;
    Date date;
};

struct OpenFile {
    int fd = -1;
    ~OpenFile() {
        if (fd >= 0) close(fd);
    }
};

// The whole file as UTF-8 text with its modification date; none for anything
// but a readable regular file of at most maxLogBytes. Opened without blocking,
// so a pipe named like a log cannot hold the run.
std::optional<std::pair<std::string, std::optional<Date>>> readLog(const std::filesystem::path& path) {
    OpenFile file{open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW)};
    if (file.fd < 0) return std::nullopt;
    struct stat info {};
    if (fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    if (info.st_size < 0 || static_cast<uint64_t>(info.st_size) > CrashReporter::maxLogBytes) return std::nullopt;
    std::string text(static_cast<size_t>(info.st_size), '\0');
    size_t filled = 0;
    while (filled < text.size()) {
        const ssize_t got = read(file.fd, text.data() + filled, text.size() - filled);
        if (got < 0) return std::nullopt;
        if (got == 0) break;
        filled += static_cast<size_t>(got);
    }
    text.resize(filled);
    if (!Utf8::isValid(text)) return std::nullopt;
    const Date modified = Date::fromUnixSeconds(static_cast<double>(info.st_mtim.tv_sec) +
                                                static_cast<double>(info.st_mtim.tv_nsec) / 1e9);
    return std::make_pair(std::move(text), std::optional<Date>(modified));
}

bool startsWithProcess(const std::string& name, const std::vector<std::string>& processNames) {
    return std::any_of(processNames.begin(), processNames.end(), [&](const std::string& process) {
        return name.size() > process.size() && name.compare(0, process.size(), process) == 0 &&
               name[process.size()] == '-';
    });
}

std::vector<std::string> sortedNames(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

CrashReporter::CrashReporter(Config c, std::shared_ptr<CrashTransport> t, std::shared_ptr<SettingsAccess> s,
                             std::function<bool()> storeBuild)
    : config(std::move(c)), transport(std::move(t)), settings(std::move(s)), isStoreBuild(std::move(storeBuild)) {}

std::vector<std::filesystem::path> CrashReporter::systemFolders() {
    return {DiagnosticReports::folder(), DiagnosticReports::retiredFolder()};
}

bool CrashReporter::isOn() const { return HelpImprove::isOn(*settings); }

std::vector<CrashReporter::Pending> CrashReporter::pending(Date now) const {
    const double since = settings->number(HelpImprove::sinceKey).value_or(0);
    if (!(since > 0)) return {};
    const Date optedIn = Date::fromUnixSeconds(since);
    const std::vector<std::string> sentList = settings->texts(HelpImprove::sentKey).value_or(std::vector<std::string>{});
    const std::set<std::string> sent(sentList.begin(), sentList.end());

    std::vector<Candidate> kept;
    size_t read = 0, held = 0;
    bool full = false;
    for (const std::filesystem::path& folder : config.folders) {
        for (const std::string& name : sortedNames(folder)) {
            if (!name.ends_with(".ips") || sent.count(name) || !startsWithProcess(name, config.processNames)) continue;
            if (read == maxCandidates) break;
            ++read;
            const std::filesystem::path path = folder / name;
            auto log = readLog(path);
            if (!log) continue;
            const std::optional<SystemCrashLog::Header> header = SystemCrashLog::header(log->first);
            if (!header || !header->isCrash) continue;
            if (header->bundleID && *header->bundleID != config.bundleID) continue;
            const Date date = header->date.value_or(log->second.value_or(Date::distantPast()));
            if (!(date > optedIn) || !(now.seconds - date.seconds < config.maxAge)) continue;
            if (log->first.size() > config.maxPendingBytes - held) {
                full = true;
                break;
            }
            held += log->first.size();
            kept.push_back({{name, path, std::move(log->first)}, date});
        }
        if (full) break;
    }
    std::stable_sort(kept.begin(), kept.end(), [](const Candidate& a, const Candidate& b) { return a.date < b.date; });
    std::vector<Pending> out;
    out.reserve(kept.size());
    for (Candidate& candidate : kept) out.push_back(std::move(candidate.entry));
    return out;
}

void CrashReporter::markSent(const std::string& name) {
    std::vector<std::string> sent = settings->texts(HelpImprove::sentKey).value_or(std::vector<std::string>{});
    sent.push_back(name);
    if (sent.size() > sentListLimit) sent.erase(sent.begin(), sent.end() - static_cast<std::ptrdiff_t>(sentListLimit));
    settings->setTexts(HelpImprove::sentKey, sent);
}

std::vector<CrashReporter::Outcome> CrashReporter::run(Date now, const CrashTransport::StopCheck& shouldStop) {
    using Kind = Outcome::Kind;
    if (!isOn()) return {{Kind::off, {}}};
    if (isStoreBuild && isStoreBuild()) return {{Kind::storeBuild, {}}};
    std::vector<Pending> entries = pending(now);
    if (entries.size() > config.perLaunch) entries.resize(config.perLaunch);

    std::vector<Outcome> outcomes;
    // Turning reporting off clears the sent list; a name marked after that
    // would outlive the opt-out.
    const auto markIfOn = [&](const std::string& name, Kind kind) {
        if (!isOn()) {
            outcomes.push_back({Kind::off, {}});
            return false;
        }
        markSent(name);
        outcomes.push_back({kind, name});
        return true;
    };
    for (const Pending& entry : entries) {
        if (shouldStop && shouldStop()) break;
        const std::optional<CrashReport> report = SystemCrashLog::report(entry.text, config.app);
        const std::optional<std::string> json = report ? report->json() : std::nullopt;
        if (!json) {
            if (!markIfOn(entry.name, Kind::unreadable)) break;
            continue;
        }
        if (!isOn()) {
            outcomes.push_back({Kind::off, {}});
            break;
        }
        const std::optional<int> status = transport->post(*json, config.endpoint, shouldStop);
        if (status && *status >= 200 && *status <= 299) {
            if (!markIfOn(entry.name, Kind::sent)) break;
        } else if (status && *status >= 400 && *status <= 499 && *status != 429) {
            if (!markIfOn(entry.name, Kind::refused)) break;
        } else {
            outcomes.push_back({Kind::later, entry.name});
            break;
        }
    }
    return outcomes;
}

}  // namespace quirewell
