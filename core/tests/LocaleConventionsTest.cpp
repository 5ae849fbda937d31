// The programs' localeconv() stands in for the C library's: the same answers
// in every locale, which for cairo means the decimal point it replaces in the
// numbers of a PDF, and each thread's own locale whatever the others use.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <langinfo.h>

#include <clocale>
#include <cstdlib>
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

}  // namespace
}  // namespace quirewell
