/*
 * Decodes typedstream archives and checks the values, the object references and the exact failure
 * for malformed input. Archives are either header plus the bytes from group, for full control over
 * each byte, or made by TypedStreamWriter where the object structure matters. A test then turns
 * the decoded values into text with describe, or catches the thrown Failure with failureOf, and
 * compares that with what it expects.
 */
#include "core/store/TypedStream.h"

#include <gtest/gtest.h>

#include <cstring>

#include "fixtures/TypedStreamWriter.h"
#include "core/tests/support/TestSupport.h"

namespace quirewell {
namespace {

using Failure = TypedStream::Failure;
using Value = TypedStream::Value;

// The version byte 4, then the length 11 and the 11 letters of the signature, then a zero byte.
// The size 14 is given because the string would otherwise end before the zero.
const std::string header("\x04\x0bstreamtyped\x00", 14);

// Gives a value as its kind and content, so that nested values can be compared as one text.
// Structures come out as arrays do, in brackets.
std::string describe(const Value& v) {
    switch (v.kind) {
    case Value::Kind::int_: return "int:" + std::to_string(v.integer());
    case Value::Kind::double_: {
        char buffer[32];
        // With %g a whole number has no decimals: 5.0 gives "double:5".
        std::snprintf(buffer, sizeof buffer, "double:%g", v.real());
        return buffer;
    }
    case Value::Kind::bytes: return "bytes:" + std::string(v.text());
    case Value::Kind::cString: return "cString:" + std::string(v.text());
    case Value::Kind::object: return "object:" + std::string(v.object()->className());
    case Value::Kind::className: return "class:" + std::string(v.text());
    case Value::Kind::selector: return "selector:" + std::string(v.text());
    case Value::Kind::array: {
        std::string out = "[";
        // The text is longer than "[" once an item is in it, so a comma is put only between items,
        // and an empty array gives "[]".
        for (const Value& item : v.array()) out += (out.size() > 1 ? "," : "") + describe(item);
        return out + "]";
    }
    case Value::Kind::null: return "null";
    }
    // Reached only by a value outside the enumeration; it gives the function a result on every
    // path.
    return "?";
}

// A group of one type string holding the raw value bytes.
std::string group(std::string_view types, std::string_view values) {
    // The byte 0x84 announces a new string, here the type string, in contrast to a reference to an
    // earlier one.
    std::string out = "\x84";
    // A length up to 127 fits in one signed byte. A longer one needs the tag 0x81 and two bytes,
    // the lower first: 193 becomes 0x81 0xC1 0x00.
    if (types.size() < 128) {
        out.push_back(static_cast<char>(types.size()));
    } else {
        out += "\x81";
        out.push_back(static_cast<char>(types.size() & 0xFF));
        out.push_back(static_cast<char>(types.size() >> 8));
    }
    out += types;
    out += values;
    return out;
}

// Empty when the bytes decode. An exception of another type is not caught and fails the test.
std::optional<Failure> failureOf(const std::string& bytes) {
    try {
        TypedStream::decode(bytes);
        return std::nullopt;
    } catch (const Failure& failure) {
        return failure;
    }
}

TEST(TypedStream, MalformedArchivesFailWithTheirCase) {
    // An object of class X, then a second group. The object takes entry 0 and its class entry 1.
    // In the second group 0x92 reuses the first type string, "@", and 0x93 points to entry 1,
    // which is a class where an object is needed.
    const std::string objectThenClassReference =
        header + group("@", std::string("\x84\x84\x84\x01X\x00\x85\x86", 8)) + "\x92\x93";
    struct Case {
        const char* name;
        std::string bytes;
        // Compared with its details, not just its case. For badTag these are the byte and its
        // offset: the header takes 0 to 13, then 0x84, the length and "q" take 14 to 16, so the
        // end tag is at 17. For badReference it is the index, counted from 0x92, so 0x91 gives -1.
        Failure expected;
    } cases[] = {
        {"empty", "", Failure::truncated()},
        {"version 5", "\x05", Failure::badHeader()},
        {"wrong signature", "\x04\x0bstreamtypex\x00", Failure::badHeader()},
        {"short signature", "\x04\x0bstrea", Failure::truncated()},
        {"nil type string", header + "\x85", Failure::badType("nil")},
        {"end tag as integer", header + group("q", "\x86"), Failure::badTag(0x86, 17)},
        {"width tag cut short", header + group("q", "\x82\x01"), Failure::truncated()},
        {"string reference before table", header + "\x91", Failure::badReference(-1)},
        {"reference past table", header + group("q", "\x01") + "\x93", Failure::badReference(1)},
        {"object position names a class", objectThenClassReference, Failure::badReference(1)},
        {"unknown type code", header + group("x", ""), Failure::badType("x")},
        {"latin-1 type code", header + group("\xE9", ""), Failure::badType("\u00E9")},
        {"only a qualifier", header + group("r", ""), Failure::badType("r")},
        {"array without element type", header + group("[2]", ""), Failure::badType("")},
        {"array too long", header + group("[16777216i]", ""), Failure::truncated()},
        {"array count overflowing", header + group("[99999999999999999999999i]", ""), Failure::truncated()},
        {"unclosed structure", header + group("{a=i", ""), Failure::badType("{a=i")},
        {"missing object end", header + group("@", std::string("\x84\x85", 2)), Failure::truncated()},
        {"negative byte count", header + group("+", "\xFF"), Failure::truncated()},
        {"string length too large", header + "\x84\x82\x00\x00\x00\x04", Failure::truncated()},
        {"bytes past the end", header + group("+", "\x05" "ab"), Failure::truncated()},
        {"nil class name", header + group("@", std::string("\x84\x84\x85", 3)), Failure::badType("class")},
        {"reference index overflow", header + "\x87\xff\xff\xff\xff\xff\xff\xff\x7f", Failure::badReference(INT64_MAX)},
    };
    for (const Case& c : cases) {
        const auto failure = failureOf(c.bytes);
        // Ends the test here if the archive decoded, since there is then no failure to read below.
        ASSERT_TRUE(failure) << c.name;
        EXPECT_EQ(*failure, c.expected) << c.name << ": " << failure->description();
    }
}

TEST(TypedStream, ValuesOfEachTypeCode) {
    float oneAndHalf = 1.5f;
    // The tag 0x83 says that a floating-point number follows as raw bytes. They are copied from
    // memory, so the test needs a host with the lower byte first, as in the integers below.
    std::string floatBytes = "\x83";
    floatBytes.append(reinterpret_cast<const char*>(&oneAndHalf), 4);
    std::string point = "\x83";
    for (double d : {1.0, 2.0}) point.append(reinterpret_cast<const char*>(&d), 8);
    // The second number needs a tag of its own. It goes in at index 9, after the first tag and the
    // 8 bytes of 1.0.
    point.insert(9, "\x83");
    struct Case {
        std::string types;
        // One-byte integers are read as signed even for unsigned type codes, so 0xC8 under "Q"
        // gives 200 - 256 = -56. Wider ones have a tag and start with the lowest byte. A double
        // may also be stored as an integer, as with 0x05. Some literals are split in two, because
        // in "\x01a" the letter would be read as part of the hex number.
        std::string values;
        std::string expected;  // the group's values, described
    } cases[] = {
        {"q", "\x81\xff\xff", "int:-1"},
        {"i", std::string("\x82\x00\x00\x00\x80", 5), "int:-2147483648"},
        {"c", "\x80", "int:-128"},
        {"C", "\x7f", "int:127"},
        {"Q", "\xc8", "int:-56"},
        {"q", "\x87\x01\x02\x03\x04\x05\x06\x07\x08", "int:578437695752307201"},
        {"d", "\x05", "double:5"},
        {"f", floatBytes, "double:1.5"},
        {"{CGPoint=dd}", point, "[double:1,double:2]"},
        {"[3c]", "abc", "bytes:abc"},
        {"[2i]", "\x01\x02", "[int:1,int:2]"},
        {"[0]", "", "[]"},
        {"{x}", "", "[]"},
        {"[2[2s]]", "\x01\x02\x03\x04", "[[int:1,int:2],[int:3,int:4]]"},
        {"r*", "\x84\x84\x01" "a", "cString:a"},
        {"*", "\x85", "null"},
        {"+", "\x02hi", "bytes:hi"},
        {"v", "", "null"},
        {":", "\x84\x03" "new", "selector:new"},
        {"#", std::string("\x84\x84\x05NSObj\x00\x85", 10), "class:NSObj"},
        {"iI", "\x01\x02", "int:1 int:2"},
    };
    for (const Case& c : cases) {
        // A failure to decode is caught inside the loop, so it is reported with its type string
        // and the next case still runs.
        try {
            const auto archive = TypedStream::decode(header + group(c.types, c.values));
            ASSERT_EQ(archive.groups().size(), 1u) << c.types;
            std::string described;
            // Values of one group are joined by a space: "iI" holds two and gives "int:1 int:2".
            for (const Value& v : archive.groups()[0].values) described += (described.empty() ? "" : " ") + describe(v);
            EXPECT_EQ(described, c.expected) << c.types;
        } catch (const Failure& failure) {
            ADD_FAILURE() << c.types << ": " << failure.description();
        }
    }
}

TEST(TypedStream, HeaderAloneHasNoGroupsAndNoRoot) {
    const auto archive = TypedStream::decode(header);
    EXPECT_TRUE(archive.groups().empty());
    EXPECT_EQ(archive.rootObject(), nullptr);
    // A group is present here, but its object is nil, so there is still no root.
    EXPECT_EQ(TypedStream::decode(header + group("@", "\x85")).rootObject(), nullptr);
}

TEST(TypedStream, ReferencesYieldTheSameInstancesAndObjectsPrecedeTheirClasses) {
    // Object 0 of class Thing (entry 1); then a reference 0x92 to entry 0 and a class reference 0x93.
    TypedStreamWriter w;
    w.group("@");
    w.beginObject({"Thing"});
    w.endObject();
    w.group("@");
    // Entry numbers are given out in the order things begin, so the object comes before its class:
    // 0 is the object and 1 is Thing.
    w.reference(0);
    w.group("#");
    w.reference(1);
    const auto archive = TypedStream::decode(w.finish());
    ASSERT_EQ(archive.groups().size(), 3u);
    const TypedStream::Object* first = archive.groups()[0].values[0].object();
    ASSERT_NE(first, nullptr);
    // Compares addresses: the reference must lead to the very same object and not to an equal
    // copy.
    EXPECT_EQ(archive.groups()[1].values[0].object(), first);
    EXPECT_EQ(describe(archive.groups()[2].values[0]), "class:Thing");
    EXPECT_EQ(archive.rootObject(), first);
    // The first shared string is named by 0x92.
    EXPECT_EQ(archive.groups()[1].types, "@");
}

TEST(TypedStream, ClassChainsAndKinds) {
    TypedStreamWriter w;
    w.group("@");
    // The object's own class comes first, then its superclasses outwards; classNames gives them
    // back in this order.
    w.beginObject({"NSMutableString", "NSString", "NSObject"});
    w.endObject();
    const auto archive = TypedStream::decode(w.finish());
    const TypedStream::Object* object = archive.rootObject();
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->classNames(), (std::vector<std::string>{"NSMutableString", "NSString", "NSObject"}));
    EXPECT_TRUE(object->isKindOf("NSString"));
    // An object's own class counts as well, not only the classes above it.
    EXPECT_TRUE(object->isKindOf("NSMutableString"));
    EXPECT_FALSE(object->isKindOf("NSNumber"));
}

TEST(TypedStream, AVeryLongClassChainReadsWithoutRecursion) {
    std::string chain;
    // One class per pass: 0x84 for a new class, 0x84 and 1 for its one-letter name, then the
    // version 0. A reader that called itself for each superclass would need 200000 nested calls.
    for (int i = 0; i < 200000; ++i) chain += std::string("\x84\x84\x01" "A\x00", 5);
    // The first 0x84 begins the object, 0x85 ends the chain with no further superclass, and 0x86
    // ends the object.
    const auto archive = TypedStream::decode(header + group("@", "\x84" + chain + "\x85\x86"));
    ASSERT_NE(archive.rootObject(), nullptr);
    EXPECT_EQ(archive.rootObject()->className(), "A");
    // The name is not in the chain, so this walks through it to its end.
    EXPECT_FALSE(archive.rootObject()->isKindOf("NSString"));
}

// Makes count objects, each inside the one before. Every object but the innermost opens a group
// for the next, and the ends are written only after the last has begun.
std::string nestedObjects(int count) {
    TypedStreamWriter w;
    w.group("@");
    for (int i = 0; i < count; ++i) {
        w.beginObject({"NSObject"});
        if (i + 1 < count) w.group("@");
    }
    for (int i = 0; i < count; ++i) w.endObject();
    return w.finish();
}

TEST(TypedStream, ObjectsNestSixtyThreeDeep) {
    EXPECT_NO_THROW(TypedStream::decode(nestedObjects(63)));
    EXPECT_EQ(failureOf(nestedObjects(64)), Failure::tooDeep());
    std::string arrays = "i";
    // Wraps the type once more on each pass: "i", "[1i]", "[1[1i]]". Each array has one element,
    // so the single value byte is enough for 64 levels.
    for (int i = 0; i < 64; ++i) arrays = "[1" + arrays + "]";
    // Arrays are held to a depth limit as well, even though this input has no objects.
    EXPECT_EQ(failureOf(header + group(arrays, "\x01")), Failure::tooDeep());
}

TEST(TypedStream, ValuesThatReadNoInputAreBoundedByTheWorkBudget) {
    // These elements take no bytes from the input, so its length cannot limit the work. The first
    // type asks for 16777215 times 16777215 values, about 2.8e14, and would run practically
    // without end if the work were not counted. Running out of that budget is reported as
    // truncated.
    for (const std::string types : {"[16777215[16777215v]]", "[16777215{a}]", "[16777215[0i]]"}) {
        EXPECT_EQ(failureOf(header + group(types, "")), Failure::truncated()) << types;
    }
    // A long structure type repeated by an array costs its length every time.
    const std::string longStruct = "[16777215{" + std::string(100000, 'a') + "}]";
    EXPECT_EQ(failureOf(header + "\x84\x82\xAB\x86\x01\x00" + longStruct), Failure::truncated());
}

TEST(TypedStream, RealSamplesDecodeOrFailWithinTheLimits) {
    QUIREWELL_REQUIRE_SHARED_DATA("typedstream");
    for (const auto& entry : std::filesystem::directory_iterator(*sharedDataDir_)) {
        // The file name decides what is expected: ExtraData must fail as truncated, and each other
        // sample must decode.
        const std::string name = entry.path().filename().string();
        const auto failure = failureOf(test::readFile(entry.path()));
        if (name == "ExtraData") EXPECT_EQ(failure, Failure::truncated());
        else EXPECT_FALSE(failure) << name << ": " << failure->description();
    }
}

}  // namespace
}  // namespace quirewell
