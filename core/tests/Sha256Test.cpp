/*
 * Compares SHA-256 digests with known values, then checks that hashing in pieces and hashing from
 * a file descriptor agree with hashing the same bytes in one go.
 */
#include "core/base/Sha256.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "core/tests/support/MediaFiles.h"
#include "core/tests/support/TestSupport.h"

namespace quirewell {
namespace {

TEST(Sha256, KnownDigests) {
    // The last text is 56 bytes: the padding mark and 8-byte length no longer fit its 64-byte
    // block, so a second block is hashed.
    const std::pair<std::string, const char*> cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    };
    for (const auto& [text, digest] : cases) EXPECT_EQ(Sha256::hex(text), digest) << text;

    Sha256::Hasher pieces;
    pieces.update("ab");
    pieces.update("c");
    EXPECT_EQ(pieces.finishHex(), Sha256::hex("abc"));
}

TEST(Sha256, StreamsReadFromTheDescriptorsOffsetToTheEnd) {
    test::TempDir dir;
    const std::string bytes = test::noise((2 << 20) + 17);  // spans three reads
    test::writeFile(dir / "f", bytes);
    const int fd = open((dir / "f").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(Sha256::streamHex(fd), Sha256::hex(bytes));
    // An absolute seek, so the first pass's end position does not matter; the digest must now
    // leave out the first five bytes.
    ASSERT_EQ(lseek(fd, 5, SEEK_SET), 5);
    EXPECT_EQ(Sha256::streamHex(fd), Sha256::hex(std::string_view(bytes).substr(5)));
    close(fd);
    // A descriptor that cannot be read gives no digest, not the digest of empty input.
    EXPECT_EQ(Sha256::streamHex(-1), std::nullopt);
}

}  // namespace
}  // namespace quirewell
