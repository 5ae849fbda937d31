#pragma once
// The one way reports leave the process.

#include <functional>
#include <optional>
#include <string>

namespace quirewell {

class CrashTransport {
public:
    using StopCheck = std::function<bool()>;

    virtual ~CrashTransport() = default;

    // Posts the JSON body to the URL; the HTTP status of the answer, or none
    // when no answer came (including when `shouldStop` turned true). Never throws.
    virtual std::optional<int> post(const std::string& body, const std::string& url, const StopCheck& shouldStop) = 0;
};

}  // namespace quirewell
