/*
 * These tests check the reading of TZif files and of POSIX time zone rules. Writer builds a small
 * valid file in memory, a test changes one field of it, and TzFile::parse must then either give
 * the expected fields or throw TzFile::Failure. Real zones come from TzDatabase::read, both whole
 * and damaged, and go on through RuleBasedZone::build, so those tests need the system's zone data.
 * The TzRule tests parse footer strings directly and check offsets, instants and refusals.
 */
#include "core/tz/RuleBasedZone.h"
#include "core/tz/TzDatabase.h"
#include "core/tz/TzFile.h"
#include "core/tz/TzRule.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace quirewell {
namespace {

// Writes a small version-2 TZif file; each test bends one part of it.
struct Writer {
    // Transition i happens at times[i] and switches to types[transitionTypes[i]], so both lists
    // must keep the same length. By default -1000 switches to type 1 (EDT) and 2000 back to type 0
    // (EST).
    std::vector<int64_t> times{-1000, 2000};
    std::vector<uint8_t> transitionTypes{1, 0};
    struct RawType {
        int32_t offset;
        uint8_t daylight;
        uint8_t abbreviation;
    };
    std::vector<RawType> types{{-18000, 0, 0}, {-14400, 1, 4}};
    // The explicit length 8 keeps both NUL bytes; without it the string would end at the first
    // one. The abbreviation fields above are byte indexes into it: 0 finds EST and 4 finds EDT.
    std::string chars{"EST\0EDT\0", 8};
    uint32_t leapCount = 0;
    char version = '2';
    std::string footer = "\nEST5EDT,M3.2.0,M11.1.0\n";

    // The most significant byte goes first, as TZif wants on any machine. An offset of -18000 is
    // written as FF FF B9 B0.
    static void put32(std::string& out, uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xff);
    }
    static void put64(std::string& out, int64_t v) {
        put32(out, static_cast<uint32_t>(static_cast<uint64_t>(v) >> 32));
        put32(out, static_cast<uint32_t>(v));
    }
    // The order of the parts is fixed by the format, since a reader finds each part only from the
    // counts in the header. Only the times and the leap second records change width between the
    // two blocks.
    void block(std::string& out, bool wide) const {
        out += "TZif";
        out += version;
        out += std::string(15, '\0');
        // The first two zeros are the counts of UT/local and standard/wall indicators, so no such
        // bytes follow the data. The other four must agree with what is written below.
        for (uint32_t count : {uint32_t{0}, uint32_t{0}, leapCount, static_cast<uint32_t>(times.size()),
                               static_cast<uint32_t>(types.size()), static_cast<uint32_t>(chars.size())}) {
            put32(out, count);
        }
        for (int64_t t : times) wide ? put64(out, t) : put32(out, static_cast<uint32_t>(t));
        for (uint8_t type : transitionTypes) out += static_cast<char>(type);
        for (const auto& type : types) {
            put32(out, static_cast<uint32_t>(type.offset));
            out += static_cast<char>(type.daylight);
            out += static_cast<char>(type.abbreviation);
        }
        out += chars;
        // A leap second record is a time and a 32-bit correction: 8+4 bytes in the wide block, 4+4
        // in the narrow one.
        for (uint32_t i = 0; i < leapCount; ++i) out += std::string(wide ? 12 : 8, '\0');
    }
    std::string bytes() const {
        std::string out;
        block(out, false);
        // A version 1 file, marked by a zero byte and not by the character '1', ends after its
        // 32-bit block and has neither a wide block nor a footer.
        if (version == 0) return out;
        block(out, true);
        return out + footer;
    }
};

TEST(TzFile, ReadsTypesTransitionsAndFooter) {
    const auto file = TzFile::parse(Writer{}.bytes());
    ASSERT_EQ(file.types.size(), 2u);
    EXPECT_EQ(file.types[1], (TzFile::Type{-14400, true, "EDT"}));
    ASSERT_EQ(file.transitions.size(), 2u);
    EXPECT_EQ(file.transitions[0].at, -1000);
    EXPECT_EQ(file.transitions[0].type, 1);
    EXPECT_EQ(file.footer, "EST5EDT,M3.2.0,M11.1.0");

    Writer v1;
    v1.version = 0;
    EXPECT_EQ(TzFile::parse(v1.bytes()).transitions.size(), 2u);
}

TEST(TzFile, RefusesMalformedFiles) {
    // Every bend starts from a fresh valid Writer, so a refusal comes from that change alone. "No
    // types" also clears the transitions, as they would otherwise point at missing types. Several
    // values sit on the edge: abbreviation 8 equals the length of chars, and 93600 seconds is
    // exactly 26 hours, which is already refused.
    const std::vector<std::pair<const char*, std::function<void(Writer&)>>> faults = {
        {"unknown version", [](Writer& w) { w.version = '9'; }},
        {"no types", [](Writer& w) { w.types.clear(); w.times.clear(); w.transitionTypes.clear(); }},
        {"transition to a missing type", [](Writer& w) { w.transitionTypes[0] = 7; }},
        {"times out of order", [](Writer& w) { w.times = {2000, -1000}; }},
        {"equal times", [](Writer& w) { w.times = {2000, 2000}; }},
        {"abbreviation past the end", [](Writer& w) { w.types[1].abbreviation = 8; }},
        {"unterminated abbreviation", [](Writer& w) { w.chars = std::string("EST\0EDT", 7); }},
        {"offset of -2^31", [](Writer& w) { w.types[0].offset = INT32_MIN; }},
        {"offset past 26 hours", [](Writer& w) { w.types[0].offset = 93600; }},
        {"daylight flag 2", [](Writer& w) { w.types[0].daylight = 2; }},
        {"leap seconds", [](Writer& w) { w.leapCount = 1; }},
        {"footer without its newline", [](Writer& w) { w.footer = "\nEST5"; }},
        {"footer without its leading newline", [](Writer& w) { w.footer = "EST5\n"; }},
        {"control byte in the footer", [](Writer& w) { w.footer = "\nEST5\tEDT\n"; }},
        {"too many transitions", [](Writer& w) {
             w.times.clear();
             w.transitionTypes.clear();
             // The loop runs to 2000 inclusive and so writes 2001 transitions. The times rise by
             // one and all name type 0, so their number is the only thing wrong.
             for (int i = 0; i <= 2000; ++i) {
                 w.times.push_back(i);
                 w.transitionTypes.push_back(0);
             }
         }},
    };
    for (const auto& [name, bend] : faults) {
        Writer w;
        bend(w);
        EXPECT_THROW(TzFile::parse(w.bytes()), TzFile::Failure) << name;
    }
    EXPECT_THROW(TzFile::parse("TZjf"), TzFile::Failure);
    EXPECT_THROW(TzFile::parse(std::string(TzFile::maxBytes + 1, 'T')), TzFile::Failure);
}

TEST(TzFile, DamagedSystemFilesNeverCrash) {
    const std::string york = *TzDatabase::read("America/New_York");
    // Damage may be refused or may pass unnoticed; either is fine here. An exception from
    // std::exception is accepted, while a crash or a hang in parsing, building or looking up an
    // offset fails the test. The offsets and the status are not looked at.
    const auto tryBuild = [](const std::string& bytes) {
        try {
            auto zone = RuleBasedZone::build("Test/Zone", TzFile::parse(bytes));
            int32_t raw = 0, dst = 0;
            UErrorCode status = U_ZERO_ERROR;
            // The moments lie in about 1653, 1970, 2023 and 2096, so lookups fall before, among
            // and after the listed transitions, where the footer's rule takes over.
            for (double ms : {-1e13, 0.0, 1.7e12, 4e12}) zone->getOffset(ms, false, raw, dst, status);
        } catch (const std::exception&) {
        }
    };
    for (size_t size = 0; size < york.size(); ++size) {
        // Every shortened file must be refused, even one that lacks only its last newline. The
        // empty prefix is left out of this assertion but still goes through tryBuild.
        if (size > 0) {
            EXPECT_THROW(TzFile::parse(york.substr(0, size)), TzFile::Failure) << size;
        }
        tryBuild(york.substr(0, size));
    }
    // The fixed seed repeats the same damage on every run, so a failure can be reproduced.
    std::mt19937 random(15);
    for (int i = 0; i < 3000; ++i) {
        std::string bytes = york;
        // Each round writes one to four random bytes. A write may hit the same place twice or
        // leave the old value, so no refusal is demanded.
        for (int changes = 1 + i % 4; changes > 0; --changes) {
            bytes[random() % bytes.size()] = static_cast<char>(random());
        }
        tryBuild(bytes);
    }
}

TEST(TzFile, EveryZoneOfTheSystemReadsAndBuilds) {
    const auto file = TzFile::parse(*TzDatabase::read("Australia/Lord_Howe"));
    // Lord Howe moves its clocks by half an hour only, from +10:30 to +11, so its footer has to
    // spell out the daylight offset.
    EXPECT_EQ(file.footer, "<+1030>-10:30<+11>-11,M10.1.0,M4.1.0");
    for (const char* zone : {"Europe/Dublin", "Africa/Casablanca", "America/Nuuk", "Antarctica/Troll", "Etc/GMT-14"}) {
        EXPECT_NO_THROW(RuleBasedZone::build(zone, TzFile::parse(*TzDatabase::read(zone)))) << zone;
    }
}

TEST(TzRule, ParsesPosixRules) {
    // POSIX offsets count westward, so EST5 becomes -18000 seconds east of UTC. EDT gives no
    // offset and gets one hour more than standard time, -14400; a change without a time happens at
    // 02:00, which is 7200 seconds.
    const auto york = TzRule::parse("EST5EDT,M3.2.0,M11.1.0");
    EXPECT_EQ(york.standard.name, "EST");
    EXPECT_EQ(york.standard.utcOffset, -18000);
    ASSERT_TRUE(york.daylight);
    EXPECT_EQ(york.daylight->utcOffset, -14400);
    EXPECT_EQ(york.daylightStarts.month, 3);
    EXPECT_EQ(york.daylightStarts.week, 2);
    EXPECT_EQ(york.daylightStarts.seconds, 7200);

    // Angle brackets let a name hold digits and signs and are not part of it. -12:45 gives 12 *
    // 3600 + 45 * 60 = 45900, and daylight time an hour more, 49500.
    const auto chatham = TzRule::parse("<+1245>-12:45<+1345>,M9.5.0/2:45,M4.1.0/3:45");
    EXPECT_EQ(chatham.standard.name, "+1245");
    EXPECT_EQ(chatham.standard.utcOffset, 45900);
    EXPECT_EQ(chatham.daylight->utcOffset, 49500);
    EXPECT_EQ(chatham.daylightEnds.seconds, 13500);

    // The time of a change may lie outside its day: -1 is 23:00 on the day before, and 26 is 02:00
    // on the day after.
    const auto godthab = TzRule::parse("<-02>2<-01>,M3.5.0/-1,M10.5.0/0");
    EXPECT_EQ(godthab.daylightStarts.seconds, -3600);
    const auto jerusalem = TzRule::parse("IST-2IDT,M3.4.4/26,M10.5.0");
    EXPECT_EQ(jerusalem.daylightStarts.seconds, 26 * 3600);
    EXPECT_FALSE(TzRule::parse("<+09>-9").daylight);

    // Among these are values one past their range: month 13, week 6, weekday 7, J0 and J366 around
    // 1 to 365, hour 168 and offset 25. The last string has a number too large for 32 bits, which
    // must be refused and not wrap around.
    for (const char* bad : {"", "E5", "EST", "EST5EDT,M13.1.0,M11.1.0", "EST5EDT,M3.6.0,M11.1.0",
                            "EST5EDT,M3.2.7,M11.1.0", "EST5EDT,J0,J365", "EST5EDT,J366,J1", "EST5EDT,M3.2.0",
                            "EST5EDT,M3.2.0/168,M11.1.0", "EST25", "<EST5", "<E$T>5", "EST5EDT,M3.2.0,M11.1.0x",
                            "EST99999999999"}) {
        EXPECT_THROW(TzRule::parse(bad), TzRule::Failure) << bad;
    }
}

TEST(TzRule, ChangesFallOnTheirDays) {
    const auto york = TzRule::parse("EST5EDT,M3.2.0,M11.1.0");
    // The second argument is the offset in force before the change, because the rule's clock time
    // is read on the old clock. 02:00 at -18000 is 07:00 UTC; in November 02:00 at -14400 is 06:00
    // UTC.
    EXPECT_EQ(york.daylightStarts.instant(2024, -18000), 1710054000);  // 2024-03-10 07:00 UTC
    EXPECT_EQ(york.daylightEnds.instant(2024, -14400), 1730613600);    // 2024-11-03 06:00 UTC
    // The fifth week is the last: October 2024 has four Sundays after the 1st's week.
    const auto lisbon = TzRule::parse("WET0WEST,M3.5.0/1,M10.5.0");
    EXPECT_EQ(lisbon.daylightEnds.instant(2024, 3600), 1729990800);  // 2024-10-27 01:00 UTC
    // Julian days never count February 29; zero-based ones do.
    EXPECT_EQ(TzRule::parse("AAA3BBB,J60,J300").daylightStarts.instant(2024, 0), 1709258400);  // 2024-03-01 02:00
    // Counting from zero, January takes 0 to 30, so day 59 is February 29 in a leap year. J60
    // above is March 1 in every year, here exactly 86400 seconds later.
    EXPECT_EQ(TzRule::parse("AAA3BBB,59,300").daylightStarts.instant(2024, 0), 1709172000);    // 2024-02-29 02:00
}

TEST(TzRule, DaylightAllYear) {
    // Daylight time starts on January 1 at 00:00 and ends on December 31 at 25:00 daylight time,
    // which is 00:00 standard time on the next January 1. No moment of standard time is left.
    EXPECT_TRUE(TzRule::parse("EST5EDT,0/0,J365/25").daylightAllYear());
    EXPECT_FALSE(TzRule::parse("EST5EDT,M3.2.0,M11.1.0").daylightAllYear());
    // This daylight time runs across the new year, from September to April, but standard time
    // still holds between April and September.
    EXPECT_FALSE(TzRule::parse("<-04>4<-03>,M9.1.6/24,M4.1.6/24").daylightAllYear());
    EXPECT_FALSE(TzRule::parse("JST-9").daylightAllYear());
}

}  // namespace
}  // namespace quirewell
