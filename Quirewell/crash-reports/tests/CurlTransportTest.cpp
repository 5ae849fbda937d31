#include "Quirewell/crash-reports/CurlTransport.h"

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace quirewell {
namespace {

// A certificate authority and the server certificates it signs, made fresh for
// each test run and trusted only by the transports these tests create.
struct Certificate {
    // Both pointers are owned and freed by the destructor, so a Certificate is handed around by
    // reference or pointer, not copied.
    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;
    ~Certificate() {
        X509_free(cert);
        EVP_PKEY_free(key);
    }
};

void addExtension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // Gives the extension code both certificates: the value "hash", for one, is worked out from
    // the subject's public key, so the key must already be set.
    X509V3_set_ctx(&context, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    ASSERT_NE(extension, nullptr);
    // X509_add_ext stores a copy, so the original is still freed here.
    X509_add_ext(cert, extension, -1);
    X509_EXTENSION_free(extension);
}

// Signed by `issuer`, or by itself when there is none.
void makeCertificate(Certificate& out, const char* commonName, const Certificate* issuer, const char* altName) {
    out.key = EVP_EC_gen("P-256");
    out.cert = X509_new();
    // Versions count from zero, so 2 means X.509 v3, the version that allows extensions.
    X509_set_version(out.cert, 2);
    static long serial = 1;
    // The static counter gives each certificate of this process its own serial, starting at 2.
    ASN1_INTEGER_set(X509_get_serialNumber(out.cert), ++serial);
    // Starts a minute in the past so that the certificate is already valid when used, and lasts a
    // day.
    X509_gmtime_adj(X509_getm_notBefore(out.cert), -60);
    X509_gmtime_adj(X509_getm_notAfter(out.cert), 86400);
    X509_set_pubkey(out.cert, out.key);
    X509_NAME* name = X509_get_subject_name(out.cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
    // Without an issuer the certificate signs itself. Its subject name must be filled in before
    // this point, since the issuer name is then copied from it.
    X509* signer = issuer ? issuer->cert : out.cert;
    X509_set_issuer_name(out.cert, X509_get_subject_name(signer));
    // The alternative name also picks the kind: with one it is a server certificate, without one
    // an authority that may sign others.
    if (altName) {
        addExtension(out.cert, signer, NID_basic_constraints, "critical,CA:FALSE");
        addExtension(out.cert, signer, NID_subject_alt_name, altName);
        addExtension(out.cert, signer, NID_ext_key_usage, "serverAuth");
    } else {
        addExtension(out.cert, signer, NID_basic_constraints, "critical,CA:TRUE");
        addExtension(out.cert, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    }
    addExtension(out.cert, signer, NID_subject_key_identifier, "hash");
    // Signing comes last because the signature covers all the fields and extensions set above.
    X509_sign(out.cert, issuer ? issuer->key : out.key, EVP_sha256());
}

// A loopback HTTPS server: one connection at a time, each answered by the
// test's handler after the whole request has been read.
class LoopbackServer {
public:
    using Handler = std::function<std::string(const std::string& request)>;

    LoopbackServer(const Certificate& certificate, Handler handler) : handler_(std::move(handler)) {
        context_ = SSL_CTX_new(TLS_server_method());
        SSL_CTX_use_certificate(context_, certificate.cert);
        SSL_CTX_use_PrivateKey(context_, certificate.key);
        listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // The port is left at zero, so the system picks a free one; getsockname reads it back for
        // url(). Tests can thus run several servers at once without agreeing on ports.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(listener_, 8);
        socklen_t length = sizeof address;
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        // Started last, since serve() uses the listener and the TLS context straight away.
        thread_ = std::thread([this] { serve(); });
    }

    // The order matters: the flag is set under the lock, waiting handlers are woken, and the
    // thread is joined before the listener and context it uses are released. Closing them earlier
    // would pull them from under a running connection.
    ~LoopbackServer() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        released_.notify_all();
        thread_.join();
        close(listener_);
        SSL_CTX_free(context_);
    }

    // The scheme changes only the text of the URL; the server speaks TLS on this port in either
    // case.
    std::string url(const std::string& scheme = "https", const std::string& path = "/api/crash") const {
        return scheme + "://127.0.0.1:" + std::to_string(port_) + path;
    }

    // Holds only requests that were read in full. A client that connects but breaks off the
    // handshake appears in connections() and not here.
    std::vector<std::string> requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    int connections() const { return connections_; }

    // For handlers that hold their answer until the server stops.
    void waitUntilStopped() {
        std::unique_lock lock(mutex_);
        // The predicate covers a stop that came before the wait began. The 30 seconds cap how long
        // a handler can hold up the server's thread.
        released_.wait_for(lock, std::chrono::seconds(30), [this] { return stopping_; });
    }

private:
    bool stopping() const {
        std::lock_guard lock(mutex_);
        return stopping_;
    }

    void serve() {
        while (!stopping()) {
            pollfd ready{listener_, POLLIN, 0};
            // Waits at most 50 ms at a time, so the stop flag is looked at regularly; a plain
            // blocking accept would keep the destructor's join waiting.
            if (poll(&ready, 1, 50) <= 0) continue;
            const int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0) continue;
            ++connections_;
            // A client that goes silent fails the read after five seconds instead of holding the
            // only thread.
            const timeval limit{5, 0};
            setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
            SSL* tls = SSL_new(context_);
            SSL_set_fd(tls, connection);
            // When the client rejects the certificate the handshake fails, so the connection stays
            // counted but no request is recorded.
            if (SSL_accept(tls) == 1) answer(tls);
            SSL_free(tls);
            close(connection);
        }
    }

    void answer(SSL* tls) {
        std::string request;
        char buffer[4096];
        // Stays at the largest value until the end of the headers is found, so the loop keeps
        // reading. If the blank line starts at offset 120 and the length is 19, needed becomes 120
        // + 4 + 19 = 143.
        size_t needed = std::string::npos;
        while (request.size() < needed) {
            const int got = SSL_read(tls, buffer, sizeof buffer);
            if (got <= 0) return;
            request.append(buffer, static_cast<size_t>(got));
            const size_t end = request.find("\r\n\r\n");
            if (end != std::string::npos && needed == std::string::npos) {
                // The name with its colon and space is 16 characters long. Testing field < end
                // ignores the same words in the body and also covers a missing header, since npos
                // is larger; the body then counts as empty.
                const size_t field = request.find("Content-Length: ");
                needed = end + 4 + (field < end ? std::stoul(request.substr(field + 16)) : 0);
            }
        }
        {
            std::lock_guard lock(mutex_);
            requests_.push_back(request);
        }
        // Called outside the lock, because a handler may wait on the same mutex in
        // waitUntilStopped().
        const std::string response = handler_(request);
        for (size_t sent = 0; sent < response.size();) {
            // Writes at most 16 KiB at a time, the most one TLS record holds. A client that hangs
            // up midway makes the write fail, which ends the answer.
            const int wrote = SSL_write(tls, response.data() + sent, static_cast<int>(std::min<size_t>(response.size() - sent, 1 << 14)));
            if (wrote <= 0) return;
            sent += static_cast<size_t>(wrote);
        }
        SSL_shutdown(tls);
    }

    Handler handler_;
    SSL_CTX* context_ = nullptr;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<int> connections_{0};
    // Mutable so that the const readers can lock it. It guards the stop flag and the list of
    // requests.
    mutable std::mutex mutex_;
    std::condition_variable released_;
    bool stopping_ = false;
    std::vector<std::string> requests_;
    std::thread thread_;
};

// Each extra header must bring its own line end, because the blank line that closes the headers is
// added right after them.
std::string answer(const std::string& statusLine, const std::string& headers = "", const std::string& body = "") {
    return "HTTP/1.1 " + statusLine + "\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n" + headers + "\r\n" + body;
}

class CurlTransportTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        signal(SIGPIPE, SIG_IGN);  // the server writes to clients that gave up
        authority = new Certificate;
        makeCertificate(*authority, "Crash Test Authority", nullptr, nullptr);
        server = new Certificate;
        // The tests connect by address, so the certificate needs an IP entry; a DNS entry with the
        // same digits would not match.
        makeCertificate(*server, "127.0.0.1", authority, "IP:127.0.0.1");
        wrongHost = new Certificate;
        // Signed by the same authority, so the name is the only thing wrong with it.
        makeCertificate(*wrongHost, "wrong.invalid", authority, "DNS:wrong.invalid");
        caFile = std::filesystem::temp_directory_path() / ("crash-ca-" + std::to_string(getpid()) + ".pem");
        FILE* file = fopen(caFile.c_str(), "w");
        PEM_write_X509(file, authority->cert);
        fclose(file);
    }
    static void TearDownTestSuite() {
        std::filesystem::remove(caFile);
        delete wrongHost;
        delete server;
        delete authority;
    }

    // Makes a new transport for each call, so no state passes from one post to the next.
    static std::optional<int> post(const std::string& url, CrashTransport::StopCheck stop = {}) {
        return CurlTransport::trustingOnly(caFile).post(R"({"app":"quirewell"})", url, stop);
    }

    static inline Certificate *authority, *server, *wrongHost;
    static inline std::filesystem::path caFile;
};

TEST_F(CurlTransportTest, PostsTheReportAsJsonAndReturnsTheStatus) {
    LoopbackServer loopback(*server, [](const std::string&) { return answer("201 Created"); });
    EXPECT_EQ(post(loopback.url()), 201);
    const std::vector<std::string> requests = loopback.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].starts_with("POST /api/crash HTTP/1.1\r\n")) << requests[0];
    EXPECT_NE(requests[0].find("\r\nContent-Type: application/json\r\n"), std::string::npos);
    // The body must follow the blank line directly and be the last thing sent.
    EXPECT_TRUE(requests[0].ends_with("\r\n\r\n{\"app\":\"quirewell\"}"));
}

TEST_F(CurlTransportTest, RefusesPlainHttpBeforeConnecting) {
    LoopbackServer loopback(*server, [](const std::string&) { return answer("201 Created"); });
    EXPECT_EQ(post(loopback.url("http")), std::nullopt);
    EXPECT_EQ(post("ftp://127.0.0.1/x"), std::nullopt);
    // The port is open and listening, so a count of zero means the URL was turned down before any
    // connection was tried.
    EXPECT_EQ(loopback.connections(), 0);
}

TEST_F(CurlTransportTest, ARedirectComesBackAsItsStatusAndIsNotFollowed) {
    // The redirect's target. Its empty answer is not expected to be used, since its connection
    // count must stay at zero.
    LoopbackServer loopback(*server, [&](const std::string&) { return std::string(); });
    LoopbackServer redirecting(*server, [&](const std::string&) {
        return answer("302 Found", "Location: " + loopback.url() + "\r\n");
    });
    EXPECT_EQ(post(redirecting.url()), 302);
    EXPECT_EQ(redirecting.requests().size(), 1u);
    EXPECT_EQ(loopback.connections(), 0);
}

TEST_F(CurlTransportTest, UntrustedOrMisnamedServersAreRefused) {
    LoopbackServer trusted(*server, [](const std::string&) { return answer("201 Created"); });
    // This transport is not given the test authority, so the certificate fails although its name
    // is right. In the second case the authority is known and the name is wrong.
    EXPECT_EQ(CurlTransport().post("{}", trusted.url(), {}), std::nullopt);
    LoopbackServer misnamed(*wrongHost, [](const std::string&) { return answer("201 Created"); });
    EXPECT_EQ(post(misnamed.url()), std::nullopt);
    // Both servers may have seen a connection, but the handshake broke off before any part of the
    // report was sent.
    EXPECT_TRUE(trusted.requests().empty());
    EXPECT_TRUE(misnamed.requests().empty());
}

TEST_F(CurlTransportTest, CookiesAreNeverSentBack) {
    LoopbackServer loopback(*server, [](const std::string&) {
        return answer("201 Created", "Set-Cookie: session=abc; Path=/\r\n");
    });
    // One transport makes both posts; with a new one for each, a stored cookie would have no way
    // to show up in the second request.
    CurlTransport transport = CurlTransport::trustingOnly(caFile.string());
    EXPECT_EQ(transport.post("{}", loopback.url(), {}), 201);
    EXPECT_EQ(transport.post("{}", loopback.url(), {}), 201);
    for (const std::string& request : loopback.requests()) EXPECT_EQ(request.find("Cookie"), std::string::npos);
}

TEST_F(CurlTransportTest, ALongAnswerIsCutAndItsStatusKept) {
    LoopbackServer loopback(*server, [](const std::string&) {
        // The body is 4 MiB. The status line arrives ahead of it, so cutting the body short must
        // still yield 500 and not nullopt.
        return answer("500 Internal Server Error", "", std::string(4 << 20, 'x'));
    });
    EXPECT_EQ(post(loopback.url()), 500);
}

TEST_F(CurlTransportTest, AStopRequestEndsAPostThatGetsNoAnswer) {
    // The handler needs the server that is being constructed with it, so it goes through a
    // pointer. The pointer is set before the first post, and the handler runs only once a request
    // has come in.
    LoopbackServer* self = nullptr;
    LoopbackServer loopback(*server, [&](const std::string&) {
        self->waitUntilStopped();
        return std::string();
    });
    self = &loopback;
    const auto started = std::chrono::steady_clock::now();
    std::atomic<bool> stop{false};
    std::thread stopper([&] {
        // Leaves the post time to connect and start waiting before the stop is raised.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        stop = true;
    });
    EXPECT_EQ(post(loopback.url(), [&] { return stop.load(); }), std::nullopt);
    stopper.join();
    // Ten seconds is well below the 30 for which the handler holds its answer, so the post must
    // have ended through the stop check and not through the server letting go.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
}

}  // namespace
}  // namespace quirewell
