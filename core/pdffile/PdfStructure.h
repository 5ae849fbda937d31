#pragma once
// Reading a PDF's objects (qpdf) for what its pages do besides showing text
// and pictures: actions, embedded files, form fields, annotations, page units
// and boxes; what drawing a page would cost; and the pictures a page draws.
// Nothing here draws, and every read is bounded, so a hostile file costs
// little. A File is used by one thread at a time.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quirewell::PdfStructure {

// What a file holds that an export never does, in the order declared.
enum class Addition { actions, embeddedFiles, formFields, annotations, userUnit, pageBoxes };

// Limits of a page's drawing, far above what an export draws.
struct Budget {
    int64_t operators = 50'000;                // drawing operators, a form's counted each time it is drawn
    size_t contentBytes = size_t{16} << 20;    // the page's content and its forms', inflated
};

// What drawing a page would take.
struct Drawing {
    int64_t operators = 0;
    // A digest of each picture drawn, in drawing order: the image's facts and
    // its bytes with lossless filters undone.
    std::vector<std::string> pictures;
};

class File {
public:
    // None when the bytes are not a PDF qpdf can read. The bytes are kept
    // alive by the file.
    static std::optional<File> fromBytes(std::shared_ptr<const std::string> bytes);
    // The same for a file, read as its objects are asked for, never whole.
    static std::optional<File> open(const std::string& path);

    File(File&&) noexcept;
    File& operator=(File&&) noexcept;
    ~File();

    int pageCount() const;
    // Sorted, each once.
    std::vector<Addition> additions() const;
    // None when the page is above the budget or cannot be read.
    std::optional<Drawing> drawing(int index, const Budget& budget = {}) const;
    // A digest of everything the page is drawn from (its content with filters
    // undone, its resources, boxes and annotations, whatever their object
    // numbers): pages of two files with equal digests draw the same pixels and
    // the same text. None when the page cannot be read within the limits.
    std::optional<std::string> pageDigest(int index) const;

private:
    struct Impl;
    explicit File(std::unique_ptr<Impl> impl);
    template <typename Process>
    static std::optional<File> processed(std::unique_ptr<Impl> impl, Process&& process);
    std::unique_ptr<Impl> impl_;
};

}  // namespace quirewell::PdfStructure
