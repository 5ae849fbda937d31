#include "core/base/Sha256.h"

#include <fcntl.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <new>
#include <vector>

namespace quirewell::Sha256 {
namespace {

// OpenSSL loads its configuration on first use and keeps an error state for the
// thread that did it. Loading it while the process starts, on the main thread,
// keeps that state off worker threads, which may still be running at exit.
[[maybe_unused]] const bool configurationLoaded = OPENSSL_init_crypto(OPENSSL_INIT_LOAD_CONFIG, nullptr) == 1;

}  // namespace

struct Hasher::Context {
    EVP_MD_CTX* ctx = nullptr;
    ~Context() { EVP_MD_CTX_free(ctx); }
};

Hasher::Hasher() : context_(std::make_unique<Context>()) {
    context_->ctx = EVP_MD_CTX_new();
    if (!context_->ctx || EVP_DigestInit_ex(context_->ctx, EVP_sha256(), nullptr) != 1) throw std::bad_alloc();
}

Hasher::~Hasher() = default;

void Hasher::update(const void* data, size_t size) {
    if (size > 0) EVP_DigestUpdate(context_->ctx, data, size);
}

std::string Hasher::finishHex() {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(context_->ctx, digest, &length);
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        out.push_back(digits[digest[i] >> 4]);
        out.push_back(digits[digest[i] & 0x0f]);
    }
    return out;
}

std::string hex(std::string_view bytes) {
    Hasher hasher;
    hasher.update(bytes);
    return hasher.finishHex();
}

std::optional<std::string> streamHex(int fd) {
    constexpr size_t chunk = 1 << 20;
    std::vector<unsigned char> buffer(chunk);
    posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    Hasher hasher;
    for (;;) {
        const ssize_t n = ::read(fd, buffer.data(), chunk);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        hasher.update(buffer.data(), static_cast<size_t>(n));
    }
    return hasher.finishHex();
}

std::optional<std::string> fileHex(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    auto digest = streamHex(fd);
    ::close(fd);
    return digest;
}

}  // namespace quirewell::Sha256
