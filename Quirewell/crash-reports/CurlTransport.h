#pragma once
// The HTTP transport of crash reports over libcurl: HTTPS only, with peer and
// host verification always on, no redirects followed (a 3xx comes back as its
// status), no cookies, no signals, 20 s to connect and 60 s in all, and the
// answer's body read up to 16 KiB and dropped. Each post uses a handle of its
// own, so one transport may post from several threads.

#include <optional>
#include <string>

#include "Quirewell/crash-reports/CrashTransport.h"

namespace quirewell {

class CurlTransport final : public CrashTransport {
public:
    CurlTransport();

    // A transport that trusts only the certificate authorities in `caFile`
    // (verification stays on); for tests against a local server.
    static CurlTransport trustingOnly(std::string caFile);

    std::optional<int> post(const std::string& body, const std::string& url, const StopCheck& shouldStop) override;

    static constexpr long connectTimeoutSeconds = 20;
    static constexpr long totalTimeoutSeconds = 60;
    static constexpr size_t maxAnswerBytes = 16 * 1024;

private:
    std::optional<std::string> caFile_;
};

}  // namespace quirewell
