#include "core/text/ExportText.h"
#include "core/export/ExportOptions.h"

#include <gtest/gtest.h>

#include <set>

namespace quirewell {
namespace {

using Key = ExportText::Key;

const ExportText english(ExportLanguage::en, Locale("en_US"));
const ExportText spanish(ExportLanguage::es, Locale("es_ES"));
const ExportText portuguese(ExportLanguage::pt, Locale("pt_BR"));

TEST(ExportText, EveryKeyHasADistinctNameAndATextInEveryLanguage) {
    std::set<std::string_view> names;
    for (Key key : ExportText::allKeys()) {
        const auto name = ExportText::rawName(key);
        EXPECT_TRUE(names.insert(name).second) << name;
        EXPECT_EQ(ExportText::keyNamed(name), key);
        for (const ExportText* words : {&english, &spanish, &portuguese}) {
            EXPECT_FALSE(words->text(key).empty()) << name;
        }
    }
    EXPECT_EQ(ExportText::allKeys().size(), 109u);
    EXPECT_EQ(ExportText::rawName(ExportText::allKeys().front()), "you");
    EXPECT_EQ(ExportText::rawName(ExportText::allKeys().back()), "madeWith");
    EXPECT_EQ(ExportText::keyNamed("You"), std::nullopt);
}

TEST(ExportText, FillPlaceholders) {
    const struct {
        const char* text;
        std::vector<std::string> arguments;
        const char* filled;
    } cases[] = {
        {"Messages with {1}", {}, "Messages with {1}"},
        {"Page {1} of {2}", {"3", "12", "extra"}, "Page 3 of 12"},
        {"{0} {-1} {x} {} {12} {3}", {"A", "B"}, "{0} {-1} {x} {} {12} {3}"},
        {"{+1} {01} {1}", {"A"}, "A A A"},
        {"{{1}", {"A"}, "{A"},
        {"a { b {1", {"A"}, "a { b {1"},
        {"{1}}", {"{2}"}, "{2}}"},
        {"{ 1}{1 }", {"A"}, "{ 1}{1 }"},
        {"{99999999999999999999}", {"A"}, "{99999999999999999999}"},
        {"{1\u0301}{1}", {"A"}, "{1\u0301}A"},
        {"{\u0301{1}", {"A"}, "{\u0301A"},
        {"", {"A"}, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ExportText::fillText(c.text, c.arguments), c.filled) << c.text;
    EXPECT_EQ(english.fill(Key::messagesWith), "Messages with {1}");
    EXPECT_EQ(english(Key::pageOf, "3", "12"), "Page 3 of 12");
    EXPECT_EQ(spanish(Key::pageOf, "3", "12"), "Página 3 de 12");
    EXPECT_EQ(portuguese(Key::titleMany, "Ana", "Bia", "4"), "Ana, Bia e mais 4");
}

TEST(ExportText, CountChoosesOneOnlyForExactlyOne) {
    EXPECT_EQ(english.count(1, Key::messagesOne, Key::messagesOther), "1 message");
    EXPECT_EQ(english.count(0, Key::messagesOne, Key::messagesOther), "0 messages");
    EXPECT_EQ(english.count(-1, Key::messagesOne, Key::messagesOther), "-1 messages");
    EXPECT_EQ(english.count(12345, Key::messagesOne, Key::messagesOther), "12,345 messages");
    EXPECT_EQ(english.count(1, Key::bookMessagesOne, Key::bookMessagesOther), "1 messages");
    EXPECT_EQ(spanish.count(1, Key::bookMessagesOne, Key::bookMessagesOther), "1 mensaje");
    EXPECT_EQ(spanish.count(12345, Key::attachmentsOne, Key::attachmentsOther), "12.345 archivos adjuntos");
    EXPECT_EQ(portuguese.count(1, Key::videosOne, Key::videosOther), "1 vídeo");
    EXPECT_EQ(portuguese.count(2, Key::htmlCountOne, Key::htmlCountOther), "2 mensagens · horários em {2}");
}

TEST(ExportText, EnglishFileSizes) {
    const struct {
        int64_t bytes;
        const char* text;
    } cases[] = {
        {0, "Zero KB"},
        {1, "1 byte"},
        {-1, "-1 bytes"},
        {999, "999 bytes"},
        {-999, "-999 bytes"},
        {1000, "1 KB"},
        {1499, "1 KB"},
        {1500, "2 KB"},
        {-1500, "-2 KB"},
        {999499, "999 KB"},
        {999500, "1 MB"},
        {999999, "1 MB"},
        {1250000, "1.3 MB"},
        {2000000, "2 MB"},
        {999950000, "1 GB"},
        {1234567890, "1.23 GB"},
        {1005000000000, "1.01 TB"},
        {1500000000000000000, "1.5 EB"},
        {INT64_MAX, "9.22 EB"},
        {INT64_MIN, "-9.22 EB"},
    };
    for (const auto& c : cases) EXPECT_EQ(ExportText::fileSize(c.bytes, Locale("en_US")), c.text) << c.bytes;
    EXPECT_EQ(ExportText::fileSize(1250000, Locale("es_ES")), "1,3 MB");
    EXPECT_EQ(ExportText::fileSize(1234567, Locale("en_US")), english.bytes(1234567));
}

TEST(ExportText, SpanishAndPortugueseFileSizes) {
    EXPECT_EQ(spanish.bytes(0), "Cero KB");
    EXPECT_EQ(spanish.bytes(1), "1 byte");
    EXPECT_EQ(spanish.bytes(999), "999 bytes");
    EXPECT_EQ(spanish.bytes(1250000), "1,3 MB");
    EXPECT_EQ(portuguese.bytes(0), "Zero KB");
    EXPECT_EQ(portuguese.bytes(1234567890), "1,23 GB");
}

TEST(ExportText, Lists) {
    EXPECT_EQ(english.list({}), "");
    EXPECT_EQ(english.list({"Ana"}), "Ana");
    EXPECT_EQ(english.list({"Ana", "Bia", "Caio"}), "Ana, Bia, and Caio");
    EXPECT_EQ(spanish.list({"Ana", "Bia", "Caio"}), "Ana, Bia y Caio");
    EXPECT_EQ(portuguese.list({"Ana", "Bia"}), "Ana e Bia");
}

TEST(ExportText, MeIsTheNameUnlessItIsBlank) {
    ExportOptions options;
    options.meName = "   ";
    EXPECT_EQ(english.me(options.meName), "You");
    EXPECT_EQ(spanish.me(options.meName), "Tú");
    EXPECT_EQ(portuguese.me(options.meName), "Você");
    options.meName = "\t\u00A0";
    EXPECT_EQ(english.me(options.meName), "You");
    options.meName = "\n";
    EXPECT_EQ(english.me(options.meName), "\n");
    options.meName = " Odile ";
    EXPECT_EQ(english.me(options.meName), " Odile ");
}

TEST(ExportText, EffectsAndAppKinds) {
    EXPECT_EQ(spanish.effect("Slam"), "Portazo");
    EXPECT_EQ(portuguese.effect("Slam"), "Impacto");
    EXPECT_EQ(english.effect("Slam"), "Slam");
    for (const ExportText* words : {&english, &spanish, &portuguese}) EXPECT_EQ(words->effect("slam"), "slam");
    EXPECT_EQ(portuguese.appKind("Find My"), "Buscar");
    EXPECT_EQ(spanish.appKind("Sticker"), "Sticker");
}

TEST(ExportText, FromOptionsTakesTheirLanguageOrEnglish) {
    ExportOptions options;
    options.localeID = "es_ES";
    EXPECT_EQ(options.words().language, ExportLanguage::en);
    EXPECT_EQ(options.words().locale.identifier(), "es_ES");
    options.language = ExportLanguage::pt;
    EXPECT_EQ(options.words().language, ExportLanguage::pt);
}

TEST(ExportText, InterfaceLocale) {
    EXPECT_EQ(ExportText::interfaceLocale("en", Locale("es_ES")).identifier(), "en_ES");
    EXPECT_EQ(ExportText::interfaceLocale("en", Locale("en_GB")).identifier(), "en_GB");
    EXPECT_EQ(ExportText::interfaceLocale("es", Locale("es_MX")).identifier(), "es_MX");
    EXPECT_EQ(ExportText::interfaceLocale("pt", Locale("fr")).identifier(), "pt");
    EXPECT_EQ(ExportText::interfaceLocale("", Locale("fr_FR")).identifier(), "fr_FR");
}

TEST(ExportText, SharedInstancesAndSiteLink) {
    EXPECT_EQ(ExportText::english().language, ExportLanguage::en);
    EXPECT_EQ(ExportText::english().locale.identifier(), "en_US");
    EXPECT_EQ(ExportText::siteLink("html"), "https://quirewell.app/?ref=html");
}

}  // namespace
}  // namespace quirewell
