/*
 * Answers which build is running and looks up variables for it. current() makes a new object from
 * the built-in identifier and the process environment, unless a test has put a replacement in its
 * place. One mutex guards that replacement, and callers get a copy they can use after the lock is
 * gone.
 */
#include "Quirewell/model/BuildEnvironment.h"

#include <cstdlib>
#include <mutex>

namespace quirewell {
namespace {

std::mutex replacementMutex;
// Made at first use; callers must hold replacementMutex.
std::optional<BuildEnvironment>& replacement() {
    static std::optional<BuildEnvironment> environment;
    return environment;
}

}  // namespace

BuildEnvironment::BuildEnvironment(std::string bundleIdentifier, Lookup lookup)
    : bundleIdentifier_(std::move(bundleIdentifier)), lookup_(std::move(lookup)) {}

std::string BuildEnvironment::builtIdentifier() { return QUIREWELL_BUNDLE_IDENTIFIER; }

BuildEnvironment::Lookup BuildEnvironment::processLookup() {
    return [](const std::string& name) -> std::optional<std::string> {
        if (const char* value = std::getenv(name.c_str())) return std::string(value);
        return std::nullopt;
    };
}

BuildEnvironment BuildEnvironment::current() {
    std::lock_guard lock(replacementMutex);
    if (replacement()) return *replacement();
    return BuildEnvironment(builtIdentifier(), processLookup());
}

void BuildEnvironment::replaceForTesting(std::optional<BuildEnvironment> environment) {
    std::lock_guard lock(replacementMutex);
    replacement() = std::move(environment);
}

bool BuildEnvironment::isDevelopment() const {
    constexpr std::string_view suffix = ".dev";
    // The length is checked first, as a shorter identifier would make the subtraction wrap and
    // compare throw.
    return bundleIdentifier_.size() >= suffix.size() &&
           bundleIdentifier_.compare(bundleIdentifier_.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::optional<std::string> BuildEnvironment::variable(const std::string& name) const {
    // An empty lookup is ruled out because calling an empty std::function throws.
    if (!isDevelopment() || !lookup_) return std::nullopt;
    return lookup_(name);
}

}  // namespace quirewell
