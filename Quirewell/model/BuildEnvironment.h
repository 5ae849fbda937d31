#pragma once
// BuildEnvironment: which build this is and what its process environment
// holds. Only a development build (an identifier ending ".dev") sees the
// QUIREWELL_… variables; a release build reads them as absent.
//
// Safe to call from any thread.

#include <functional>
#include <optional>
#include <string>

namespace quirewell {

class BuildEnvironment {
public:
    using Lookup = std::function<std::optional<std::string>(const std::string& name)>;

    BuildEnvironment(std::string bundleIdentifier, Lookup lookup);

    // This build's identifier over the process environment, read at each lookup.
    static BuildEnvironment current();
    // Tests stand in another build or environment; none restores the real one.
    static void replaceForTesting(std::optional<BuildEnvironment> environment);

    const std::string& bundleIdentifier() const { return bundleIdentifier_; }
    bool isDevelopment() const;
    // The variable's value in a development build; none in any other.
    std::optional<std::string> variable(const std::string& name) const;

    // The identifier this program was built with.
    static std::string builtIdentifier();
    static Lookup processLookup();

private:
    std::string bundleIdentifier_;
    Lookup lookup_;
};

}  // namespace quirewell
