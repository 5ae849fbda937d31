/*
 * Tests the choice of default paper by region, the paper sizes and raw values, and the translated
 * names. Tests that depend on the environment set LC_ALL through a scoped helper, which restores
 * it when the block ends so that one case can't affect the next.
 */
#include "core/export/Paper.h"
#include "core/text/InterfaceStrings.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace quirewell {
namespace {

// Sets LC_ALL for one test and puts it back afterwards.
class EnvironmentLocale {
public:
    explicit EnvironmentLocale(const char* value) {
        // The old value stays empty when LC_ALL was not set, so that the destructor can tell unset
        // from set to an empty string. The environment belongs to the whole process.
        if (const char* old = std::getenv("LC_ALL")) saved_ = old;
        setenv("LC_ALL", value, 1);
    }
    ~EnvironmentLocale() {
        if (saved_) setenv("LC_ALL", saved_->c_str(), 1);
        else unsetenv("LC_ALL");
    }

private:
    std::optional<std::string> saved_;
};

TEST(Paper, DefaultByRegion) {
    for (const char* region : {"US", "CA", "MX", "PH", "CL", "CO", "VE", "CR", "GT", "DO", "PR", "PA", "SV", "NI",
                               "HN", "BZ"}) {
        EXPECT_EQ(Paper::forRegion(std::string(region)), Paper::letter) << region;
    }
    // An unknown region gets letter, but a known one outside the list gets A4. Matching is by
    // exact case, so "us" falls to A4.
    EXPECT_EQ(Paper::forRegion(std::nullopt), Paper::letter);
    EXPECT_EQ(Paper::forRegion(std::string("GB")), Paper::a4);
    EXPECT_EQ(Paper::forRegion(std::string("BR")), Paper::a4);
    EXPECT_EQ(Paper::forRegion(std::string("us")), Paper::a4);
}

TEST(Paper, CurrentRegionIsReadOnEveryCall) {
    {
        EnvironmentLocale locale("en_GB.UTF-8");
        EXPECT_EQ(Paper::forCurrentRegion(), Paper::a4);
    }
    {
        EnvironmentLocale locale("fr_CA.UTF-8");
        EXPECT_EQ(Paper::forCurrentRegion(), Paper::letter);
    }
    {
        // A locale without a territory counts as an unknown region.
        EnvironmentLocale locale("es");
        EXPECT_EQ(Paper::forCurrentRegion(), Paper::letter);
    }
}

TEST(Paper, SizesNamesAndRawValues) {
    EXPECT_EQ(Paper(Paper::letter).size().width, 612);
    EXPECT_EQ(Paper(Paper::letter).size().height, 792);
    // These are exact comparisons with no tolerance, so rounding a size would fail.
    EXPECT_EQ(Paper(Paper::a4).size().width, 595.28);
    EXPECT_EQ(Paper(Paper::a4).size().height, 841.89);
    EXPECT_EQ(Paper::fromRaw("a4"), Paper::a4);
    EXPECT_EQ(Paper::fromRaw("A4"), std::nullopt);
    EXPECT_EQ(Paper(Paper::letter).raw(), "letter");
    {
        // The caller's localization, never the environment's.
        EnvironmentLocale locale("C");
        EXPECT_EQ(Paper(Paper::letter).name("pt"), "Carta EUA");
        EXPECT_EQ(Paper(Paper::letter).name("es"), "Carta EE. UU.");
        EXPECT_EQ(Paper(Paper::a4).name("pt"), "A4");
    }
    {
        EnvironmentLocale locale("pt_BR.UTF-8");
        EXPECT_EQ(Paper(Paper::letter).name("en"), "US Letter");
    }
    EXPECT_EQ(InterfaceStrings::text("Attachment", "es"), "Archivo adjunto");
    EXPECT_EQ(InterfaceStrings::text("Attachment", "pt"), "Anexo");
    // A text may come back unchanged even in Spanish, as this one does.
    EXPECT_EQ(InterfaceStrings::text("Other", "es"), "Other");
}

}  // namespace
}  // namespace quirewell
