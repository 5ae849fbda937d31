#pragma once
// The files a verification reads: the PDF in hand, opened once and read
// through its descriptor (never by its name again, so a file swapped for a
// pipe meanwhile cannot hold the readers), and the fresh render, written to
// a nameless temporary file as it is made. Neither is held in memory: the
// readers page through them.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "core/export/ExportFiles.h"

namespace quirewell::Sha256 {
class Hasher;
}

namespace quirewell::Verifier {

// An open descriptor of a regular file, closed with the object.
class OpenFile {
public:
    explicit OpenFile(int descriptor) : descriptor_(descriptor) {}
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    ~OpenFile();

    int descriptor() const { return descriptor_; }
    // A name that opens this very file again, whatever is at its place now.
    std::string path() const;

private:
    int descriptor_;
};

// A nameless file in the temporary folder that receives the render's bytes
// through its sink and hashes them on the way. Throws ExportFiles::Failure
// when it cannot be made; a failed write makes the render fail.
class RenderFile {
public:
    RenderFile();
    RenderFile(const RenderFile&) = delete;
    RenderFile& operator=(const RenderFile&) = delete;
    ~RenderFile();

    ExportFiles::Sink& sink() { return *sink_; }
    // Writes out what the sink still holds; the SHA-256 of every byte.
    std::string finish();
    const OpenFile& file() const { return *file_; }

private:
    std::unique_ptr<OpenFile> file_;
    std::unique_ptr<Sha256::Hasher> hasher_;
    std::unique_ptr<ExportFiles::Sink> sink_;
};

}  // namespace quirewell::Verifier
