#include "Quirewell/crash-reports/CurlTransport.h"

#include <csignal>
#include <ctime>
#include <memory>
#include <mutex>
#include <pthread.h>

#include <curl/curl.h>

namespace quirewell {
namespace {

struct Transfer {
    const CrashTransport::StopCheck* shouldStop = nullptr;
    size_t answerBytes = 0;
    bool answerTooLong = false;
};

size_t dropAnswer(char*, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    transfer->answerBytes += bytes;
    if (transfer->answerBytes > CurlTransport::maxAnswerBytes) {
        transfer->answerTooLong = true;
        return 0;  // ends the transfer
    }
    return bytes;
}

int checkStop(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* transfer = static_cast<Transfer*>(user);
    return transfer->shouldStop && *transfer->shouldStop && (*transfer->shouldStop)() ? 1 : 0;
}

// Without signals of its own, libcurl can leave a SIGPIPE to the process when
// the peer closes mid-write; it is held back on this thread while posting.
class SigpipeBlock {
public:
    SigpipeBlock() {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe_, &previous_);
    }
    ~SigpipeBlock() {
        const timespec none{0, 0};
        while (sigtimedwait(&pipe_, nullptr, &none) == SIGPIPE) {
        }
        pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
    }

private:
    sigset_t pipe_{}, previous_{};
};

using Easy = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;
using Headers = std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)>;

}  // namespace

CurlTransport::CurlTransport() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

CurlTransport CurlTransport::trustingOnly(std::string caFile) {
    CurlTransport transport;
    transport.caFile_ = std::move(caFile);
    return transport;
}

std::optional<int> CurlTransport::post(const std::string& body, const std::string& url, const StopCheck& shouldStop) {
    const SigpipeBlock quiet;
    Easy easy(curl_easy_init(), curl_easy_cleanup);
    if (!easy) return std::nullopt;
    Headers headers(curl_slist_append(nullptr, "Content-Type: application/json"), curl_slist_free_all);
    if (!headers) return std::nullopt;
    Transfer transfer{&shouldStop};
    CURL* h = easy.get();

    bool set = curl_easy_setopt(h, CURLOPT_URL, url.c_str()) == CURLE_OK;
    set = set && curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "https") == CURLE_OK;
    set = set && curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "https") == CURLE_OK;
    set = set && curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L) == CURLE_OK;
    set = set && curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK;
    set = set && curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK;
    if (caFile_) set = set && curl_easy_setopt(h, CURLOPT_CAINFO, caFile_->c_str()) == CURLE_OK;
    set = set && curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;
    set = set && curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, connectTimeoutSeconds) == CURLE_OK;
    set = set && curl_easy_setopt(h, CURLOPT_TIMEOUT, totalTimeoutSeconds) == CURLE_OK;
    set = set && curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get()) == CURLE_OK;
    set = set && curl_easy_setopt(h, CURLOPT_POST, 1L) == CURLE_OK;
    set = set && curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size())) == CURLE_OK;
    set = set && curl_easy_setopt(h, CURLOPT_POSTFIELDS, body.data()) == CURLE_OK;
    set = set && curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, dropAnswer) == CURLE_OK;
    set = set && curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer) == CURLE_OK;
    set = set && curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L) == CURLE_OK;
    set = set && curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, checkStop) == CURLE_OK;
    set = set && curl_easy_setopt(h, CURLOPT_XFERINFODATA, &transfer) == CURLE_OK;
    if (!set) return std::nullopt;

    const CURLcode result = curl_easy_perform(h);
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    // An answer cut short for its length still told its status.
    const bool answered = result == CURLE_OK || (result == CURLE_WRITE_ERROR && transfer.answerTooLong);
    if (!answered || status <= 0) return std::nullopt;
    return static_cast<int>(status);
}

}  // namespace quirewell
