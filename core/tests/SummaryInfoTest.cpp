/*
 * Builds small binary property lists, reads them as message summaries and checks the edit versions
 * and the numbers of unsent parts that come out. Versions sit under "ec", in a dictionary from
 * part key to a list of entries with a text "t" and an optional date "d"; unsent parts are a list
 * under "rp". Malformed pieces are skipped or lose only their own value, while bytes that hold no
 * dictionary give no summary at all. The last test sends data through the fixture writer and back.
 */
#include "core/store/SummaryInfo.h"
#include "fixtures/SummaryInfoWriter.h"

#include <gtest/gtest.h>

#include "core/store/PropertyList.h"
#include "fixtures/PropertyListWriter.h"
#include "fixtures/AttributedBodyWriter.h"
#include "core/tests/support/TestSupport.h"

namespace quirewell {
namespace {

namespace plist = PropertyList;

std::string binary(plist::Dictionary top) { return plist::writeBinary({std::move(top)}).value(); }

// Without a date the "d" key is left out altogether, which is how a version without a date is
// stored.
plist::Value version(plist::Value text, std::optional<plist::Value> date = std::nullopt) {
    plist::Dictionary entry{{"t", std::move(text)}};
    if (date) entry.push_back({"d", std::move(*date)});
    return {std::move(entry)};
}

// Flattens the versions in the order they were read, so comparing the result checks both content
// and order.
std::vector<std::string> texts(const SummaryInfo& summary) {
    std::vector<std::string> out;
    for (const auto& v : summary.versions) out.push_back(v.text);
    return out;
}

TEST(SummaryInfo, RealSamples) {
    QUIREWELL_REQUIRE_SHARED_DATA("summary-info");
    const auto edited = SummaryInfo::fromData(test::readFile(*sharedDataDir_ / "Edited.plist"));
    ASSERT_TRUE(edited);
    EXPECT_EQ(texts(*edited), (std::vector<std::string>{"First message", "Edit 1", "Edit 2", "Edited message"}));
    // The dates are stored as reals; they are cut to whole store seconds.
    std::vector<double> dates;
    // A missing date becomes -1, which matches no expected value, so it fails the comparison
    // instead of throwing.
    for (const auto& v : edited->versions) dates.push_back(v.date.value_or(Date{-1}).seconds);
    EXPECT_EQ(dates, (std::vector<double>{690513474, 690513480, 690513485, 690513494}));
    EXPECT_TRUE(edited->retractedParts.empty());

    const auto deleted = SummaryInfo::fromData(test::readFile(*sharedDataDir_ / "Deleted.plist"));
    ASSERT_TRUE(deleted);
    EXPECT_TRUE(deleted->versions.empty());
    // Part 0 is a real part number: an unsent message with one part gives {0}, not an empty list.
    EXPECT_EQ(deleted->retractedParts, std::vector<int64_t>{0});
}

TEST(SummaryInfo, BytesThatAreNotASummaryDictionaryGiveNone) {
    EXPECT_FALSE(SummaryInfo::fromData(""));
    EXPECT_FALSE(SummaryInfo::fromData("not a property list"));
    EXPECT_FALSE(SummaryInfo::fromData(plist::writeBinary({plist::Array{{int64_t{1}}}}).value()));
    // A dictionary with neither known key is still a summary, only an empty one; callers can tell
    // it from unreadable bytes.
    const auto empty = SummaryInfo::fromData(binary({{"other", {int64_t{1}}}}));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->versions.empty());
    EXPECT_TRUE(empty->retractedParts.empty());
}

TEST(SummaryInfo, PartsAreVisitedInNumericOrder) {
    plist::Dictionary parts;
    // Keys are compared as numbers, so "10" comes after "2", and "+3" and "007" count as 3 and 7.
    // "x" and the key too large for 64 bits sort with "0", and these three keep the order they
    // were written in.
    for (const char* key : {"10", "2", "0", "x", "+3", "007", "99999999999999999999"})
        parts.push_back({key, plist::Value{plist::Array{version({std::string(key)})}}});
    const auto summary = SummaryInfo::fromData(binary({{"ec", {std::move(parts)}}}));
    ASSERT_TRUE(summary);
    EXPECT_EQ(texts(*summary), (std::vector<std::string>{"0", "x", "99999999999999999999", "2", "+3", "007", "10"}));
}

TEST(SummaryInfo, VersionTextsAndDates) {
    // Cut short, the archive still begins like one but its text cannot be recovered.
    const std::string damaged = AttributedBodyWriter::archive("lost").substr(0, 40);
    // Small whole numbers are seconds and very large ones nanoseconds: 700,000,000 and
    // 700,000,000,000,000,000 both give 700,000,000 s. A real loses its fraction, a date value
    // keeps it, and zero or a text gives no date. Only archived text is trimmed.
    struct Case {
        const char* name;
        plist::Value entry;
        std::string text;
        std::optional<double> date;
    } cases[] = {
        {"archived text is trimmed", version({plist::Data{AttributedBodyWriter::archive(" hi \n")}}), "hi", {}},
        {"damaged archive keeps the date", version({plist::Data{damaged}}, plist::Value{int64_t{700'000'000}}), "",
         700'000'000},
        {"plain text is kept as it is", version({std::string("  spaced ")}), "  spaced ", {}},
        {"text of another kind", version({int64_t{3}}), "", {}},
        {"zero means no date", version({std::string("a")}, plist::Value{int64_t{0}}), "a", {}},
        {"nanoseconds", version({std::string("a")}, plist::Value{int64_t{700'000'000'000'000'000}}), "a", 700'000'000},
        {"a real is cut", version({std::string("a")}, plist::Value{1.9}), "a", 1},
        {"a date is taken", version({std::string("a")}, plist::Value{Date{-0.25}}), "a", -0.25},
        {"a text date", version({std::string("a")}, plist::Value{std::string("1")}), "a", {}},
    };
    // Not const, because each entry is moved into the list.
    for (Case& c : cases) {
        // The stray string after each entry must be skipped, which the check for exactly one
        // version confirms.
        plist::Array list{std::move(c.entry), {std::string("not a dictionary")}};
        const auto summary = SummaryInfo::fromData(binary({{"ec", {plist::Dictionary{{"0", {std::move(list)}}}}}}));
        ASSERT_TRUE(summary) << c.name;
        ASSERT_EQ(summary->versions.size(), 1u) << c.name;
        EXPECT_EQ(summary->versions[0].text, c.text) << c.name;
        const auto date = summary->versions[0].date;
        // Compared as optionals, so a missing date and a date of zero stay different.
        EXPECT_EQ(date ? std::optional<double>(date->seconds) : std::nullopt, c.date) << c.name;
    }
}

TEST(SummaryInfo, UnsentPartsKeepTheirNumbers) {
    // The text is dropped, 2.7 is cut to 2 and true counts as 1, so the list becomes 1, 3, 2, 1
    // with its order and repeats kept. The unusable "ec" costs only the versions.
    const auto summary = SummaryInfo::fromData(binary(
        {{"rp", {plist::Array{{int64_t{1}}, {std::string("x")}, {int64_t{3}}, {2.7}, {true}}}},
         {"ec", {std::string("not a dictionary")}}}));
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->retractedParts, (std::vector<int64_t>{1, 3, 2, 1}));
    EXPECT_TRUE(summary->versions.empty());
}

TEST(SummaryInfo, EncodeWritesPartZeroAndReadsBack) {
    const std::vector<EditVersion> versions{{" first ", Date{700'000'000.5}}, {"second", std::nullopt}, {"early", Date{50}}};
    const std::string bytes = SummaryInfoWriter::encode(versions, {});
    const auto top = plist::parseBinary(bytes);
    ASSERT_TRUE(top);
    // With no unsent parts the writer leaves "rp" out instead of writing an empty list.
    ASSERT_EQ(top->as<plist::Dictionary>()->size(), 1u);
    const auto* list = top->find("ec")->find("0")->as<plist::Array>();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 3u);
    // Written as whole nanoseconds, so the half second survives as 500,000,000.
    EXPECT_EQ(*(*list)[0].find("d")->as<int64_t>(), 700'000'000'500'000'000);
    EXPECT_EQ((*list)[1].find("d"), nullptr);

    const auto read = SummaryInfo::fromData(bytes);
    ASSERT_TRUE(read);
    // " first " comes back trimmed, as archived text does; a plain string would have kept its
    // spaces.
    EXPECT_EQ(texts(*read), (std::vector<std::string>{"first", "second", "early"}));
    EXPECT_EQ(read->versions[0].date->seconds, 700'000'000.5);
    EXPECT_FALSE(read->versions[1].date);
    // 50 s is written as 50,000,000,000 ns, which the store's rule reads as seconds.
    EXPECT_EQ(read->versions[2].date->seconds, 50'000'000'000.0);

    const auto unsent = SummaryInfo::fromData(SummaryInfoWriter::encode({}, {0, 2}));
    ASSERT_TRUE(unsent);
    EXPECT_TRUE(unsent->versions.empty());
    EXPECT_EQ(unsent->retractedParts, (std::vector<int64_t>{0, 2}));
    // Nothing to write still gives a readable property list, with an empty dictionary at the top.
    const auto empty = plist::parseBinary(SummaryInfoWriter::encode({}, {}));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->as<plist::Dictionary>()->empty());
}

}  // namespace
}  // namespace quirewell
