#include "core/store/ArchivedValues.h"

#include <gtest/gtest.h>

#include "fixtures/TypedStreamWriter.h"

namespace quirewell {
namespace {

TEST(ArchivedValues, PlainValues) {
    TypedStreamWriter w;
    const auto number = [&](std::string_view types, auto write) {
        w.group("@");
        w.beginObject({"NSNumber", "NSValue", "NSObject"});
        w.group("*");
        w.raw("\x85");
        w.group(types);
        write();
        w.endObject();
    };
    number("q", [&] { w.integer(7); });
    number("d", [&] { w.real(2.5); });
    // A dictionary whose only key is a number converts to an empty dictionary.
    w.group("@");
    w.beginObject({"NSDictionary", "NSObject"});
    w.group("i");
    w.integer(1);
    w.group("@");
    w.reference(0);  // the number 7 again
    w.group("@");
    w.reference(0);
    w.endObject();
    w.group("@");
    w.beginObject({"Unknown"});
    w.endObject();
    const auto archive = TypedStream::decode(w.finish());
    const auto plain = [&](size_t i) { return ArchivedValues::plainValue(*archive.groups()[i].values[0].object()); };
    EXPECT_EQ(plain(0).value, (ArchivedValues::PlainValue{int64_t{7}}.value));
    EXPECT_EQ(plain(1).value, (ArchivedValues::PlainValue{2.5}.value));
    EXPECT_EQ(plain(2).value, (ArchivedValues::PlainValue{ArchivedValues::Dictionary{}}.value));
    EXPECT_EQ(plain(3).value, (ArchivedValues::PlainValue{std::string("<Unknown>")}.value));

    ArchivedValues::Budget spent{0};
    EXPECT_EQ(ArchivedValues::plainValue(*archive.groups()[0].values[0].object(), 0, spent).value,
              (ArchivedValues::PlainValue{std::string("<NSNumber>")}.value));
}

TEST(ArchivedValues, SelfReferencingObjectsConvertInBoundedTime) {
    // An array that holds itself twice: the conversion doubles at every level
    // until the depth or the budget stops it.
    TypedStreamWriter w;
    w.group("@");
    w.beginObject({"NSArray", "NSObject"});
    w.group("i");
    w.integer(2);
    w.group("@");
    w.reference(0);
    w.group("@");
    w.reference(0);
    w.endObject();
    const auto archive = TypedStream::decode(w.finish());
    ArchivedValues::Budget budget;
    const auto plain = ArchivedValues::plainValue(*archive.rootObject(), 0, budget);
    // A spent budget ends the walk, so the root keeps what was converted before.
    EXPECT_LT(budget.left, 0);
    const auto* list = std::get_if<ArchivedValues::List>(&plain.value);
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->empty());
}

}  // namespace
}  // namespace quirewell
