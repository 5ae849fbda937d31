// What the programs put in place of the C library's own answers as the C
// library does. localeconv(): the same fields in every locale, which for cairo
// means the decimal point it replaces in the numbers of a PDF, and each
// thread's own locale whatever the others use. snprintf: the same text and
// length for every number in the formats cairo writes them with, cut short as
// the C library cuts it, and the C library's own work for everything else.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <langinfo.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <clocale>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/tests/support/TestSupport.h"

namespace quirewell {
namespace {

using Conventions = struct lconv* (*)();

// The C library's own, the one the programs' definition hides.
Conventions librarys() { return reinterpret_cast<Conventions>(dlsym(RTLD_NEXT, "localeconv")); }

// Every field, as text, so that two answers compare as one.
std::vector<std::string> fields(const struct lconv& c) {
    std::vector<std::string> all;
    for (const char* field : {c.decimal_point, c.thousands_sep, c.grouping, c.int_curr_symbol, c.currency_symbol,
                              c.mon_decimal_point, c.mon_thousands_sep, c.mon_grouping, c.positive_sign,
                              c.negative_sign})
        all.emplace_back(field);
    for (const char field : {c.int_frac_digits, c.frac_digits, c.p_cs_precedes, c.p_sep_by_space, c.n_cs_precedes,
                             c.n_sep_by_space, c.p_sign_posn, c.n_sign_posn, c.int_p_cs_precedes,
                             c.int_p_sep_by_space, c.int_n_cs_precedes, c.int_n_sep_by_space, c.int_p_sign_posn,
                             c.int_n_sign_posn})
        all.push_back(std::to_string(static_cast<int>(field)));
    return all;
}

// Locales with a decimal comma, compiled once into a folder of the tests' own.
class Locales : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (test::runCommand("command -v localedef >/dev/null && test -d /usr/share/i18n/locales") != 0) return;
        folder = new test::TempDir("quirewell-locales");
        for (const char* name : {"de_DE", "pt_BR"}) {
            const std::string command = "localedef -c -i " + std::string(name) + " -f UTF-8 '" +
                                        (folder->path() / (std::string(name) + ".UTF-8")).string() + "' >/dev/null 2>&1";
            compiled = test::runCommand(command) == 0;
            if (!compiled) return;
        }
    }
    static void TearDownTestSuite() {
        delete folder;
        folder = nullptr;
    }
    void SetUp() override {
        if (!folder) GTEST_SKIP() << "no locale sources to compile";
        ASSERT_TRUE(compiled) << "localedef failed";
        setenv("LOCPATH", folder->path().c_str(), 1);
    }
    void TearDown() override {
        std::setlocale(LC_ALL, "C");
        unsetenv("LOCPATH");
    }
    static inline test::TempDir* folder = nullptr;
    static inline bool compiled = false;
};

TEST_F(Locales, EveryFieldIsTheCLibrarysInEveryLocale) {
    ASSERT_NE(librarys(), nullptr);
    ASSERT_NE(librarys(), &localeconv) << "the programs' definition is the one called";
    for (const char* name : {"C", "de_DE.UTF-8", "pt_BR.UTF-8"}) {
        SCOPED_TRACE(name);
        ASSERT_NE(std::setlocale(LC_ALL, name), nullptr);
        const std::vector<std::string> theirs = fields(*librarys()());
        EXPECT_EQ(fields(*localeconv()), theirs);
        EXPECT_EQ(std::string(localeconv()->decimal_point), std::string(name) == "C" ? "." : ",");
    }
}

TEST_F(Locales, EachThreadReadsItsOwnLocale) {
    locale_t comma = newlocale(LC_ALL_MASK, "de_DE.UTF-8", nullptr);
    ASSERT_NE(comma, nullptr);
    const auto decimalPoints = [](locale_t locale, std::string& seen) {
        if (locale) uselocale(locale);
        for (int i = 0; i < 20000; ++i) {
            const std::string point = localeconv()->decimal_point;
            if (seen.empty() || seen == point) seen = point;
            else seen = "both";
        }
    };
    std::string inComma, inC;
    std::thread first(decimalPoints, comma, std::ref(inComma));
    std::thread second(decimalPoints, nullptr, std::ref(inC));
    first.join();
    second.join();
    EXPECT_EQ(inComma, ",");
    EXPECT_EQ(inC, ".");
    freelocale(comma);
}

// glibc's own answer: vsnprintf is left to it.
int librarysText(char* s, size_t size, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const int written = vsnprintf(s, size, format, arguments);
    va_end(arguments);
    return written;
}

template <typename... Arguments>
void expectSameText(const char* format, Arguments... arguments) {
    for (const size_t size : {size_t{512}, size_t{6}, size_t{1}, size_t{0}}) {
        char ours[512] = "untouched", theirs[512] = "untouched";
        const int oursWritten = std::snprintf(size ? ours : nullptr, size, format, arguments...);
        const int theirsWritten = librarysText(size ? theirs : nullptr, size, format, arguments...);
        ASSERT_EQ(oursWritten, theirsWritten) << format << " at " << size;
        if (size) {
            ASSERT_STREQ(ours, theirs) << format << " at " << size;
        }
    }
}

std::vector<double> numbers() {
    std::vector<double> all = {0.0, -0.0, 1.0, -1.0, 0.1, 0.5, 0.0625, 0.03125, 2.5e-7, 1.0000005, 79.433594,
                               0.4196078431372549, 612.0, 123456.7890125, 1e20, -1e-300, 5e-324,
                               std::numeric_limits<double>::max(), std::numeric_limits<double>::lowest(),
                               std::nan(""), std::numeric_limits<double>::infinity(),
                               -std::numeric_limits<double>::infinity()};
    std::mt19937_64 random(20261227);
    std::uniform_real_distribution<double> mantissa(-1, 1);
    std::uniform_int_distribution<int> exponent(-30, 30);
    for (int i = 0; i < 3000; ++i) all.push_back(std::ldexp(mantissa(random), exponent(random)));
    return all;
}

TEST(CLibrary, NumbersAreWrittenAsTheCLibraryWritesThem) {
    for (const double number : numbers()) {
        expectSameText("%f", number);
        expectSameText("%.18f", number);
        expectSameText("%.3f", number);
        expectSameText("%.0f", number);
        for (const int precision : {0, 1, 6, 12, 18, 25, 41}) expectSameText("%.*f", precision, number);
        // Formats written by glibc itself.
        expectSameText("%g", number);
        expectSameText("%8.2f", number);
        expectSameText("%.120f", number);
    }
    for (const int number : {0, 1, -1, 42, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()}) {
        expectSameText("%d", number);
        expectSameText("%u", static_cast<unsigned>(number));
        expectSameText("%ld", static_cast<long>(number) * 100000);
        expectSameText("%02x", number);
        expectSameText("page %d of %d", number, number);
    }
    expectSameText("%ld", std::numeric_limits<long>::min());
    expectSameText("%s and %f", "text", 1.5);
}

TEST_F(Locales, ADecimalCommaIsTheCLibrarysToWrite) {
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
    char text[64];
    std::snprintf(text, sizeof text, "%f", 1.5);
    EXPECT_STREQ(text, "1,500000");
    expectSameText("%.*f", 3, 79.433594);
}

}  // namespace
}  // namespace quirewell
