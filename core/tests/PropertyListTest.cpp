/*
 * Checks the binary property list code in both directions: values survive writing and reading,
 * equal values give equal bytes, and malformed or explosive structures are refused. Some tests
 * start from writeBinary, the others build their bytes by hand. For these, arrayOf and asciiString
 * encode single objects and binaryList adds header, offset table and trailer. A reference is an
 * index into the objects passed to binaryList, and arrayOf must write it in the width that the
 * trailer declares, 4 bytes.
 */
#include "core/store/PropertyList.h"
#include "fixtures/PropertyListWriter.h"

#include <gtest/gtest.h>

#include <cstring>

namespace quirewell {
namespace {

namespace plist = PropertyList;

// Appends the highest byte first: 0x0102 at width 4 becomes 00 00 01 02. Bits beyond the width are
// dropped.
void bigEndian(std::string& out, uint64_t value, int width) {
    for (int i = width - 1; i >= 0; --i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A binary list from encoded objects; references and offsets are 4 bytes wide.
std::string binaryList(const std::vector<std::string>& objects, uint64_t top = 0) {
    std::string out = "bplist00";
    std::vector<uint64_t> offsets;
    for (const std::string& object : objects) {
        // Offsets count from the start of the file, so the first object is at 8, right after the
        // header.
        offsets.push_back(out.size());
        out += object;
    }
    const uint64_t table = out.size();
    for (uint64_t offset : offsets) bigEndian(out, offset, 4);
    // The trailer is 32 bytes: six zeros, the width of an offset, the width of a reference, then
    // the object count, the top object's index and the table's position in 8 bytes each.
    out += std::string(6, '\0');
    out.push_back(4);
    out.push_back(4);
    bigEndian(out, objects.size(), 8);
    bigEndian(out, top, 8);
    bigEndian(out, table, 8);
    return out;
}

std::string arrayOf(std::vector<uint32_t> refs) {
    // The high half of the marker says array and the low half holds the count, so two references
    // give 0xA2. This works for up to 14 items; 0xF there means that the count follows as an
    // integer.
    std::string out(1, static_cast<char>(0xA0 | refs.size()));
    for (uint32_t ref : refs) bigEndian(out, ref, 4);
    return out;
}

TEST(PropertyList, ValuesRoundTripThroughTheBinaryFormat) {
    const plist::Value original{plist::Dictionary{
        {"negative", {int64_t{-5}}},
        {"large", {int64_t{700'000'000'000'000'000}}},
        {"smallest", {INT64_MIN}},
        {"real", {2.5}},
        {"flag", {true}},
        {"text", {std::string("t\u00E9xt")}},
        {"bytes", {plist::Data{std::string("\x00\x01", 2)}}},
        {"dates", {plist::Array{{Date{-0.25}}, {Date{-1.5}}, {Date{690513474.27}}}}},
    }};
    const auto bytes = plist::writeBinary(original);
    ASSERT_TRUE(bytes);
    const auto read = plist::parseBinary(*bytes);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read->find("negative")->as<int64_t>(), -5);
    EXPECT_EQ(*read->find("large")->as<int64_t>(), 700'000'000'000'000'000);
    // The smallest value has no positive counterpart in int64_t, so code that negates before
    // writing would break on it.
    EXPECT_EQ(*read->find("smallest")->as<int64_t>(), INT64_MIN);
    EXPECT_EQ(*read->find("real")->as<double>(), 2.5);
    EXPECT_EQ(*read->find("flag")->as<bool>(), true);
    EXPECT_EQ(*read->find("text")->as<std::string>(), "t\u00E9xt");
    EXPECT_EQ(read->find("bytes")->as<plist::Data>()->bytes, std::string("\x00\x01", 2));
    const auto& dates = *read->find("dates")->as<plist::Array>();
    ASSERT_EQ(dates.size(), 3u);
    EXPECT_EQ(dates[0].as<Date>()->seconds, -0.25);
    EXPECT_EQ(dates[1].as<Date>()->seconds, -1.5);
    // This fraction has no exact binary form, so a microsecond of difference is allowed; -0.25 and
    // -1.5 are exact and compared as such.
    EXPECT_NEAR(dates[2].as<Date>()->seconds, 690513474.27, 1e-6);
}

// Equal objects are written once each, so the bytes never depend on where the
// values happen to sit in memory.
TEST(PropertyList, EqualValuesAreWrittenApartAndAlike) {
    const plist::Value twice{plist::Array{{plist::Data{"Ha!"}}, {plist::Data{"Ha!"}}, {std::string("\u00E9\U0001F600")}}};
    const auto first = plist::writeBinary(twice);
    const plist::Value copy = twice;
    ASSERT_TRUE(first);
    EXPECT_EQ(plist::writeBinary(copy), first);
    // The first and last match differ only if the data is in the output twice, so equal values are
    // not merged.
    EXPECT_NE(first->find("Ha!"), first->rfind("Ha!"));
    const auto read = plist::parseBinary(*first);
    ASSERT_TRUE(read);
    const auto& items = *read->as<plist::Array>();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[1].as<plist::Data>()->bytes, "Ha!");
    EXPECT_EQ(*items[2].as<std::string>(), "\u00E9\U0001F600");
}

TEST(PropertyList, DatesFarFromTheReferenceInstantReadExactly) {
    // 0x33 marks a date, followed by the 8 bytes of a double, highest first.
    std::string date = "\x33";
    const double seconds = 3.5e9;  // beyond 32-bit seconds
    uint64_t bits;
    std::memcpy(&bits, &seconds, sizeof bits);
    bigEndian(date, bits, 8);
    const auto read = plist::parseBinary(binaryList({date}));
    ASSERT_TRUE(read);
    ASSERT_TRUE(read->as<Date>());
    EXPECT_EQ(read->as<Date>()->seconds, 3.5e9);
}

TEST(PropertyList, HostileStructuresAreRefused) {
    std::vector<std::string> deep;
    // Each array holds just the next one, 100001 deep in all, which would exhaust the stack of a
    // reader that recurses without a limit.
    for (uint32_t i = 0; i < 100000; ++i) deep.push_back(arrayOf({i + 1}));
    deep.push_back(arrayOf({}));
    EXPECT_FALSE(plist::parseBinary(binaryList(deep)));

    std::vector<std::string> shallow;
    // Ten doublings reach the innermost array along 2^10 = 1024 paths, few enough to accept.
    for (uint32_t i = 0; i < 10; ++i) shallow.push_back(arrayOf({i + 1, i + 1}));
    shallow.push_back(arrayOf({}));
    EXPECT_TRUE(plist::parseBinary(binaryList(shallow)));

    // Each level [next, next]: libplist copied the shared object at every reference.
    for (const uint32_t levels : {24u, 30u}) {
        std::vector<std::string> shared;
        // With 24 levels only 25 objects are stored, but expanding them gives 2^24 = 16,777,216
        // innermost arrays.
        for (uint32_t i = 0; i < levels; ++i) shared.push_back(arrayOf({i + 1, i + 1}));
        shared.push_back(arrayOf({}));
        EXPECT_FALSE(plist::parseBinary(binaryList(shared))) << levels;
    }

    EXPECT_FALSE(plist::parseBinary(binaryList({arrayOf({0})})));        // holds itself
    EXPECT_FALSE(plist::parseBinary(binaryList({arrayOf({7})})));        // reference past the table
    EXPECT_FALSE(plist::parseBinary(binaryList({arrayOf({})}, 3)));      // top past the table
    EXPECT_FALSE(plist::parseBinary("bplist00"));
    EXPECT_FALSE(plist::parseBinary("<?xml version=\"1.0\"?><plist><dict/></plist>"));
}

std::string asciiString(std::string_view bytes) {
    // The low half of the marker is the length, so this too holds for at most 14 bytes.
    std::string out(1, static_cast<char>(0x50 | bytes.size()));
    return out.append(bytes);
}

// 8-bit bytes in an ASCII string and text after a NUL: kept whole, made valid.
TEST(PropertyList, StringsAreReadWholeAndValid) {
    // 0x64 announces four UTF-16 units, 8 bytes after the marker. The length 9 is spelled out
    // because the literal contains zero bytes.
    const std::string utf16{"\x64\x00\x41\x00\x00\xD8\x00\x00\x42", 9};  // "A", NUL, a lone surrogate, "B"
    const auto read = plist::parseBinary(binaryList({
        arrayOf({1, 2, 3}),
        asciiString(std::string("caf\xE9\0after", 10)),
        asciiString("plain"),
        utf16,
    }));
    ASSERT_TRUE(read);
    const auto& items = *read->as<plist::Array>();
    ASSERT_EQ(items.size(), 3u);
    // The replacement character takes three bytes in UTF-8: 3 + 3 + 1 + 5 = 12.
    EXPECT_EQ(*items[0].as<std::string>(), std::string("caf\uFFFD\0after", 12));
    EXPECT_EQ(*items[1].as<std::string>(), "plain");
    EXPECT_EQ(*items[2].as<std::string>(), std::string("A\0\uFFFDB", 6));
}

TEST(PropertyList, LargeArraysKeepTheirOrder) {
    std::vector<std::string> objects;
    // 0xAF defers the count to the integer after it, and 0x12 starts one of 4 bytes.
    std::string top(1, static_cast<char>(0xAF));
    top += "\x12";
    const uint32_t count = 200'000;
    bigEndian(top, count, 4);
    // References alternate between object 1, the number 7, and object 2, the string. The last
    // index, 199999, is odd and so gives "x".
    for (uint32_t i = 0; i < count; ++i) bigEndian(top, 1 + i % 2, 4);
    const auto read = plist::parseBinary(binaryList({top, "\x10\x07", asciiString("x")}));
    ASSERT_TRUE(read);
    const auto& items = *read->as<plist::Array>();
    ASSERT_EQ(items.size(), count);
    EXPECT_EQ(*items[0].as<int64_t>(), 7);
    EXPECT_EQ(*items[count - 1].as<std::string>(), "x");
}

}  // namespace
}  // namespace quirewell
