#pragma once
// SHA-256 through OpenSSL's EVP interface. Digests are written as 64
// lower-case hexadecimal digits.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace quirewell::Sha256 {

// Incremental hashing; one instance per stream, not shared between threads.
class Hasher {
public:
    Hasher();
    ~Hasher();
    Hasher(const Hasher&) = delete;
    Hasher& operator=(const Hasher&) = delete;

    void update(const void* data, size_t size);
    void update(std::string_view bytes) { update(bytes.data(), bytes.size()); }
    // The digest of everything fed so far; the hasher is spent afterwards.
    std::string finishHex();

private:
    struct Context;
    std::unique_ptr<Context> context_;
};

std::string hex(std::string_view bytes);

// The digest of everything an open descriptor reads from its current offset
// to its end, in reads of at most 1 MiB so memory stays flat for any size.
// None when a read fails. The descriptor stays open.
std::optional<std::string> streamHex(int fd);

// The digest of a file's bytes; none when it cannot be opened or read.
std::optional<std::string> fileHex(const std::filesystem::path& path);

}  // namespace quirewell::Sha256
