/*
 * Builds and patches media files byte by byte for tests: EXIF data for JPEG and PNG, image headers
 * that claim another size, and repeatable noise. exifTiff lays out a small TIFF block from the ifd
 * helper, and addJpegExif and addPngExif wrap that one block in their own containers. TIFF numbers
 * are written low byte first, PNG and JPEG lengths high byte first, so the put functions are not
 * interchangeable.
 */
#include "core/tests/support/MediaFiles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "core/tests/support/TestSupport.h"

namespace quirewell::test {
namespace {

void putU16(std::string& out, uint16_t v) {
    out.push_back(static_cast<char>(v & 0xff));
    out.push_back(static_cast<char>(v >> 8));
}
void putU32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
void putBigU32(std::string& out, uint32_t v) {
    for (int i = 3; i >= 0; --i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

// `count` is the number of values of `type`, not of bytes: the orientation is one 16-bit value
// with two bytes of data. The caller must keep the two in step.
struct Entry {
    uint16_t tag;
    uint16_t type;
    uint32_t count;
    std::string data;  // stored in place when at most 4 bytes
};

// One IFD at `offset` whose out-of-line values follow it; returns its bytes.
std::string ifd(const std::vector<Entry>& entries, uint32_t offset) {
    std::string head, tail;
    putU16(head, static_cast<uint16_t>(entries.size()));
    // Two bytes of entry count, 12 per entry and 4 for the link to the next IFD. One entry at
    // offset 8 puts its data at 8 + 2 + 12 + 4 = 26.
    const uint32_t dataStart = offset + 2 + 12 * static_cast<uint32_t>(entries.size()) + 4;
    for (const Entry& e : entries) {
        putU16(head, e.tag);
        putU16(head, e.type);
        putU32(head, e.count);
        if (e.data.size() <= 4) {
            head += e.data + std::string(4 - e.data.size(), '\0');
        } else {
            putU32(head, dataStart + static_cast<uint32_t>(tail.size()));
            tail += e.data;
        }
    }
    // A zero link ends the chain of IFDs.
    putU32(head, 0);
    return head + tail;
}

uint32_t crc32(const std::string& bytes) {
    uint32_t crc = 0xffffffffu;
    for (unsigned char c : bytes) {
        crc ^= c;
        // Subtracting the low bit from zero gives a mask of all ones or all zeros, so the
        // polynomial is applied only when that bit was set.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

std::string pngChunk(const std::string& type, const std::string& data) {
    std::string chunk;
    putBigU32(chunk, static_cast<uint32_t>(data.size()));
    chunk += type + data;
    // The checksum covers the type and the data but not the length.
    putBigU32(chunk, crc32(type + data));
    return chunk;
}

}  // namespace

void run(const std::string& command) {
    std::string output;
    // ASSERT_EQ returns from this function only; the calling test goes on unless it checks for the
    // failure.
    ASSERT_EQ(runCommand(command + " 2>&1", &output), 0) << command << "\n" << output;
}

std::string exifTiff(const Exif& exif) {
    std::vector<Entry> ifd0;
    // An ASCII value counts its closing zero byte. Entries are added in ascending tag order, as
    // TIFF requires.
    if (exif.make) ifd0.push_back({0x010F, 2, static_cast<uint32_t>(exif.make->size() + 1), *exif.make + '\0'});
    if (exif.orientation) {
        std::string value;
        putU16(value, static_cast<uint16_t>(*exif.orientation));
        ifd0.push_back({0x0112, 3, 1, value});
    }
    // IFD0 at offset 8, the EXIF IFD right after it; the pointer to it is
    // filled in once IFD0's size is known.
    if (exif.userComment) ifd0.push_back({0x8769, 4, 1, std::string(4, '\0')});
    // The placeholder pointer is as long as the real one, so the second pass gives the same size.
    // With a comment alone, IFD0 takes 18 bytes and the EXIF IFD starts at 26. The pointer must
    // stay the last entry, since back() is what gets filled in.
    std::string first = ifd(ifd0, 8);
    std::string exifIfd;
    if (exif.userComment) {
        const uint32_t exifOffset = 8 + static_cast<uint32_t>(first.size());
        std::string pointer;
        putU32(pointer, exifOffset);
        ifd0.back().data = pointer;
        first = ifd(ifd0, 8);
        // The explicit length keeps the zero bytes, at which a plain C string would end.
        const std::string comment = std::string("ASCII\0\0\0", 8) + *exif.userComment;
        exifIfd = ifd({{0x9286, 7, static_cast<uint32_t>(comment.size()), comment}}, exifOffset);
    }
    std::string tiff = "II*";
    tiff.push_back('\0');
    putU32(tiff, 8);
    return tiff + first + exifIfd;
}

void addJpegExif(const std::filesystem::path& jpeg, const Exif& exif) {
    const std::string bytes = readFile(jpeg);
    const std::string payload = std::string("Exif\0\0", 6) + exifTiff(exif);
    std::string segment = "\xff\xe1";
    // The length counts its own two bytes but not the marker, so the payload may hold at most
    // 65533 bytes. The segment goes right after the two-byte start marker.
    const auto length = static_cast<uint16_t>(payload.size() + 2);
    segment.push_back(static_cast<char>(length >> 8));
    segment.push_back(static_cast<char>(length & 0xff));
    writeFile(jpeg, bytes.substr(0, 2) + segment + payload + bytes.substr(2));
}

void addPngExif(const std::filesystem::path& png, const Exif& exif) {
    const std::string bytes = readFile(png);
    // IHDR takes 4 bytes of length, 4 of type, 13 of data and 4 of checksum.
    constexpr size_t afterHeader = 8 + 25;  // signature and IHDR
    writeFile(png, bytes.substr(0, afterHeader) + pngChunk("eXIf", exifTiff(exif)) + bytes.substr(afterHeader));
}

void claimJpegSize(const std::filesystem::path& jpeg, int width, int height) {
    std::string bytes = readFile(jpeg);
    for (size_t i = 2; i + 9 < bytes.size(); ++i) {
        const auto marker = static_cast<unsigned char>(bytes[i + 1]);
        // Markers C0 to C2 open a frame header. After the marker come two bytes of length and one
        // of precision, so the height starts at i + 5 and the width at i + 7. The image data is
        // left as it was.
        if (static_cast<unsigned char>(bytes[i]) == 0xff && marker >= 0xc0 && marker <= 0xc2) {
            bytes[i + 5] = static_cast<char>(height >> 8);
            bytes[i + 6] = static_cast<char>(height & 0xff);
            bytes[i + 7] = static_cast<char>(width >> 8);
            bytes[i + 8] = static_cast<char>(width & 0xff);
            writeFile(jpeg, bytes);
            return;
        }
    }
    FAIL() << "no frame header in " << jpeg;
}

void claimPngSize(const std::filesystem::path& png, uint32_t width, uint32_t height) {
    std::string bytes = readFile(png);
    // The 13 bytes of IHDR data follow the signature, length and type, 8 + 4 + 4. The chunk is
    // built anew so that its checksum matches the claimed size.
    std::string data = bytes.substr(16, 13);
    std::string size;
    putBigU32(size, width);
    putBigU32(size, height);
    data.replace(0, 8, size);
    writeFile(png, bytes.substr(0, 8) + pngChunk("IHDR", data) + bytes.substr(33));
}

std::string noise(size_t size, unsigned seed) {
    // The standard fixes the output of mt19937, so one seed gives the same bytes on each platform.
    std::mt19937 generator(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(generator() & 0xff);
    return bytes;
}

}  // namespace quirewell::test
