/*
 * Bytes passed to a render's sink are hashed and then written to an unlinked temporary file, in
 * the same order, so one pass yields both the file and its digest. finish() has to come before the
 * digest is used, because the sink may still hold bytes until then. Failures here are thrown as
 * ExportFiles::Failure.
 */
#include "core/pdf/VerifierFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "core/base/Sha256.h"

namespace quirewell::Verifier {

OpenFile::~OpenFile() {
    if (descriptor_ >= 0) ::close(descriptor_);
}

// Good only inside this process, and only while this object keeps the descriptor open.
std::string OpenFile::path() const { return "/proc/self/fd/" + std::to_string(descriptor_); }

namespace {

[[noreturn]] void cannotMake(const std::string& why) {
    throw ExportFiles::Failure(ExportFiles::Failure::Kind::cannotWrite, "no temporary file for the render: " + why);
}

// Nameless from the start where the file system allows, else named for a moment.
int namelessFile() {
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
    if (error) cannotMake(error.message());
    int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) return fd;
    std::string name = (folder / "quirewell-verify-XXXXXX").string();
    // mkostemp writes the chosen name over the X's, so it needs the string's own buffer.
    fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) cannotMake(std::strerror(errno));
    ::unlink(name.c_str());
    return fd;
}

void writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) cannotMake(std::strerror(errno));
        // A write may take only part of the bytes; the loop goes on with the rest.
        bytes.remove_prefix(static_cast<size_t>(written));
    }
}

}  // namespace

RenderFile::RenderFile()
    : file_(std::make_unique<OpenFile>(namelessFile())), hasher_(std::make_unique<Sha256::Hasher>()) {
    sink_ = std::make_unique<ExportFiles::Sink>([this](std::string_view bytes) {
        hasher_->update(bytes);
        writeAll(file_->descriptor(), bytes);
    });
}

RenderFile::~RenderFile() = default;

std::string RenderFile::finish() {
    sink_->finish();
    return hasher_->finishHex();
}

}  // namespace quirewell::Verifier
