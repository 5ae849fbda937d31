/*
 * Pins the words an export prints in English, Spanish and Portuguese. An ExportText joins a
 * language, which picks the words, a locale, which formats the numbers, and an edition, which
 * decides whether revised words and plural rules apply. Its lookups yield templates with numbered
 * placeholders, which fill, count and the call operator complete. The tests check the key table
 * and the placeholder rules first, then counts, sizes, lists and names, and finally how editions,
 * options and locales select the words.
 */
#include "core/text/ExportText.h"
#include "core/export/ExportOptions.h"

#include <gtest/gtest.h>

#include <array>
#include <set>

namespace quirewell {
namespace {

using Key = ExportText::Key;

// Built without an edition, these three use the latest words. They live at file scope so that the
// tables below can point to them.
const ExportText english(ExportLanguage::en, Locale("en_US"));
const ExportText spanish(ExportLanguage::es, Locale("es_ES"));
const ExportText portuguese(ExportLanguage::pt, Locale("pt_BR"));

TEST(ExportText, EveryKeyHasADistinctNameAndATextInEveryLanguage) {
    std::set<std::string_view> names;
    // Walks the full key list, so a new key is checked for a unique name, for lookup by that name
    // and for a text in each language without any change here.
    for (Key key : ExportText::allKeys()) {
        const auto name = ExportText::rawName(key);
        EXPECT_TRUE(names.insert(name).second) << name;
        EXPECT_EQ(ExportText::keyNamed(name), key);
        for (const ExportText* words : {&english, &spanish, &portuguese}) {
            EXPECT_FALSE(words->text(key).empty()) << name;
        }
    }
    // The size and both ends are fixed values: adding a key means raising the count, and adding it
    // at the end also changes the last name.
    EXPECT_EQ(ExportText::allKeys().size(), 112u);
    EXPECT_EQ(ExportText::rawName(ExportText::allKeys().front()), "you");
    EXPECT_EQ(ExportText::rawName(ExportText::allKeys().back()), "htmlFingerprint");
    EXPECT_EQ(ExportText::keyNamed("You"), std::nullopt);
}

TEST(ExportText, FillPlaceholders) {
    // Placeholders count from 1, and one without a matching argument stays as written, while
    // surplus arguments are ignored. The braces must hold a bare number: a sign or leading zero is
    // accepted, a blank is not, and a number too large for an integer is left alone. An accent
    // joined to the digit or the brace makes it another character, so that {1} is not a
    // placeholder. An unmatched brace is plain text and does not stop a later placeholder from
    // being filled.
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
    // Without arguments the template itself comes back, its placeholder still in place.
    EXPECT_EQ(english.fill(Key::messagesWith), "Messages with {1}");
    EXPECT_EQ(english(Key::pageOf, "3", "12"), "Page 3 of 12");
    EXPECT_EQ(spanish(Key::pageOf, "3", "12"), "Página 3 de 12");
    EXPECT_EQ(portuguese(Key::titleMany, "Ana", "Bia", "4"), "Ana, Bia e mais 4");
}

TEST(ExportText, FirstEditionsCountOneOnlyForExactlyOne) {
    // These locals hide the file-scope instances of the same names, so the whole test runs on the
    // older editions.
    const ExportText english(ExportLanguage::en, Locale("en_US"), 2);
    const ExportText spanish(ExportLanguage::es, Locale("es_ES"), 2);
    const ExportText portuguese(ExportLanguage::pt, Locale("pt_BR"), 1);
    EXPECT_EQ(english.count(1, Key::messagesOne, Key::messagesOther), "1 message");
    EXPECT_EQ(english.count(0, Key::messagesOne, Key::messagesOther), "0 messages");
    EXPECT_EQ(english.count(-1, Key::messagesOne, Key::messagesOther), "-1 messages");
    EXPECT_EQ(english.count(12345, Key::messagesOne, Key::messagesOther), "12,345 messages");
    // Edition 2 prints the plural here even for one message. The latest words give "1 message",
    // but older editions must keep their text.
    EXPECT_EQ(english.count(1, Key::bookMessagesOne, Key::bookMessagesOther), "1 messages");
    EXPECT_EQ(spanish.count(1, Key::bookMessagesOne, Key::bookMessagesOther), "1 mensaje");
    EXPECT_EQ(spanish.count(12345, Key::attachmentsOne, Key::attachmentsOther), "12.345 archivos adjuntos");
    EXPECT_EQ(portuguese.count(0, Key::messagesOne, Key::messagesOther), "0 mensagens");
    EXPECT_EQ(portuguese.count(1, Key::videosOne, Key::videosOther), "1 vídeo");
    // count fills only the number and leaves {2} for the caller to complete.
    EXPECT_EQ(portuguese.count(2, Key::htmlCountOne, Key::htmlCountOther), "2 mensagens · horários em {2}");
}

// Every counted text of the latest words at 0, 1, 2 and 1,000 in each language.
TEST(ExportText, CountsFollowEachLanguagesPluralRules) {
    // Spanish writes 1000 without a separator although it writes 12.345 in the test above, since
    // its locale starts grouping at five digits; the English and Brazilian locales group from
    // four. The {2} in the last row of each language is left for the caller.
    const struct {
        const ExportText* words;
        Key one;
        Key other;
        std::array<const char*, 4> texts;  // at 0, 1, 2, 1000
    } cases[] = {
        {&english, Key::messagesOne, Key::messagesOther, {"0 messages", "1 message", "2 messages", "1,000 messages"}},
        {&english, Key::attachmentsOne, Key::attachmentsOther,
         {"0 attachments", "1 attachment", "2 attachments", "1,000 attachments"}},
        {&english, Key::bookMessagesOne, Key::bookMessagesOther,
         {"0 messages", "1 message", "2 messages", "1,000 messages"}},
        {&english, Key::bookPhotosOne, Key::bookPhotosOther, {"0 photos", "1 photo", "2 photos", "1,000 photos"}},
        {&english, Key::photosOne, Key::photosOther, {"0 photos", "1 photo", "2 photos", "1,000 photos"}},
        {&english, Key::videosOne, Key::videosOther, {"0 videos", "1 video", "2 videos", "1,000 videos"}},
        {&english, Key::htmlCountOne, Key::htmlCountOther,
         {"0 messages · times in {2}", "1 message · times in {2}", "2 messages · times in {2}",
          "1,000 messages · times in {2}"}},
        {&spanish, Key::messagesOne, Key::messagesOther, {"0 mensajes", "1 mensaje", "2 mensajes", "1000 mensajes"}},
        {&spanish, Key::attachmentsOne, Key::attachmentsOther,
         {"0 archivos adjuntos", "1 archivo adjunto", "2 archivos adjuntos", "1000 archivos adjuntos"}},
        {&spanish, Key::bookMessagesOne, Key::bookMessagesOther,
         {"0 mensajes", "1 mensaje", "2 mensajes", "1000 mensajes"}},
        {&spanish, Key::bookPhotosOne, Key::bookPhotosOther, {"0 fotos", "1 foto", "2 fotos", "1000 fotos"}},
        {&spanish, Key::photosOne, Key::photosOther, {"0 fotos", "1 foto", "2 fotos", "1000 fotos"}},
        {&spanish, Key::videosOne, Key::videosOther, {"0 videos", "1 video", "2 videos", "1000 videos"}},
        {&spanish, Key::htmlCountOne, Key::htmlCountOther,
         {"0 mensajes · horas en {2}", "1 mensaje · horas en {2}", "2 mensajes · horas en {2}",
          "1000 mensajes · horas en {2}"}},
        // Brazilian Portuguese counts 0 in the singular, as CLDR has it.
        {&portuguese, Key::messagesOne, Key::messagesOther,
         {"0 mensagem", "1 mensagem", "2 mensagens", "1.000 mensagens"}},
        {&portuguese, Key::attachmentsOne, Key::attachmentsOther, {"0 anexo", "1 anexo", "2 anexos", "1.000 anexos"}},
        {&portuguese, Key::bookMessagesOne, Key::bookMessagesOther,
         {"0 mensagem", "1 mensagem", "2 mensagens", "1.000 mensagens"}},
        {&portuguese, Key::bookPhotosOne, Key::bookPhotosOther, {"0 foto", "1 foto", "2 fotos", "1.000 fotos"}},
        {&portuguese, Key::photosOne, Key::photosOther, {"0 foto", "1 foto", "2 fotos", "1.000 fotos"}},
        {&portuguese, Key::videosOne, Key::videosOther, {"0 vídeo", "1 vídeo", "2 vídeos", "1.000 vídeos"}},
        {&portuguese, Key::htmlCountOne, Key::htmlCountOther,
         {"0 mensagem · horários em {2}", "1 mensagem · horários em {2}", "2 mensagens · horários em {2}",
          "1.000 mensagens · horários em {2}"}},
    };
    for (const auto& c : cases) {
        // The order must match the texts of each row, which are paired with these counts by index.
        const std::array<int64_t, 4> counts{0, 1, 2, 1000};
        for (size_t i = 0; i < counts.size(); ++i)
            EXPECT_EQ(c.words->count(counts[i], c.one, c.other), c.texts[i]) << ExportText::rawName(c.one);
    }
}

TEST(ExportText, EnglishFileSizes) {
    // Units step by 1000 and the decimals grow with them: none for KB, one for MB, two from GB on,
    // with trailing zeros dropped. Rounding can move a size into the next unit: 999499 is 999 KB,
    // but 999500 rounds to 1000 KB and so prints as 1 MB. Halves round away from zero, so 1250000
    // gives 1.3 MB and 1005000000000 gives 1.01 TB; the nearest double to 1.005 lies just below it
    // and would round down. INT64_MIN is included because its magnitude does not fit in an
    // int64_t.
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
    // The locale changes the decimal sign, here from a point to a comma.
    EXPECT_EQ(ExportText::fileSize(1250000, Locale("es_ES")), "1,3 MB");
    EXPECT_EQ(ExportText::fileSize(1234567, Locale("en_US")), english.bytes(1234567));
}

// The word for zero follows the language and the decimal sign follows the locale, while the unit
// names are the same as in English.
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
    // English puts a comma before the last "and"; the Spanish list of the same three names has
    // none.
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
    // Tabs and no-break spaces count as blank, but a line break does not, so a name made of just a
    // line break is kept. Titles in ExportOptions differ: there line breaks are trimmed too.
    options.meName = "\t\u00A0";
    EXPECT_EQ(english.me(options.meName), "You");
    options.meName = "\n";
    EXPECT_EQ(english.me(options.meName), "\n");
    options.meName = " Odile ";
    EXPECT_EQ(english.me(options.meName), " Odile ");
}

TEST(ExportText, TheUserAfterAPrepositionTakesTheObjectForm) {
    const ExportText secondEdition(ExportLanguage::es, Locale("es_ES"), 2);
    // Each row gives the expected form as a subject, as an object, and in a reply. In the latest
    // words a blank name turns into the pronoun that fits the role, as in Spanish "Tú" and "ti",
    // while a real name is the same in all three places.
    const struct {
        const ExportText* words;
        const char* meName;
        const char* subject;
        const char* object;
        const char* repliedTo;
    } cases[] = {
        {&english, "", "You", "you", "you"},
        {&spanish, " ", "Tú", "ti", "ti"},
        {&portuguese, "", "Você", "você", "você"},
        {&spanish, "Odile", "Odile", "Odile", "Odile"},
        // Earlier editions keep their words: one form, and "You" in replies whatever the name.
        {&secondEdition, "", "Tú", "Tú", "Tú"},
        {&secondEdition, "Odile", "Odile", "Odile", "Tú"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.words->me(c.meName), c.subject) << c.meName;
        EXPECT_EQ(c.words->me(c.meName, ExportText::Role::object), c.object) << c.meName;
        EXPECT_EQ(c.words->repliedToMe(c.meName, ExportText::Role::object), c.repliedTo) << c.meName;
    }
    // Shows why the object form matters: the name lands right after the preposition "a", where
    // "Tú" would be wrong.
    EXPECT_EQ(spanish(Key::inReplyTo, spanish.me("", ExportText::Role::object), "ayer", "Hola"),
              "En respuesta a ti, ayer: “Hola”");
}

TEST(ExportText, RevisedWordsStandInFromTheirEditionOn) {
    // Rows sit on both sides of a change: the Spanish text for notOnThisMac is the old one at
    // edition 2 and the new one at 3. Edition 4 is above the current one and still gets the
    // revised words, so a revision holds from its edition upward.
    const struct {
        ExportLanguage language;
        Key key;
        int64_t edition;
        const char* text;
    } cases[] = {
        {ExportLanguage::es, Key::notOnThisMac, 2, "no está en esta Mac"},
        {ExportLanguage::es, Key::notOnThisMac, 3, "no está en esta computadora"},
        {ExportLanguage::pt, Key::notOnThisMac, 1, "não está neste Mac"},
        {ExportLanguage::pt, Key::notOnThisMac, 4, "não está neste computador"},
        {ExportLanguage::en, Key::htmlFingerprint, 2, "SHA-256 {1}"},
        {ExportLanguage::en, Key::htmlFingerprint, 3, "Fingerprint {1}"},
        {ExportLanguage::en, Key::messagesIn, 1, "Messages with {1}"},
        {ExportLanguage::en, Key::messagesIn, 3, "Messages in {1}"},
        {ExportLanguage::en, Key::madeWith, 3, "Made with Quirewell"},
    };
    // The locale stays en_US even for Spanish and Portuguese, as the words depend on the language
    // and edition alone.
    for (const auto& c : cases)
        EXPECT_EQ(ExportText(c.language, Locale("en_US"), c.edition).text(c.key), c.text)
            << ExportText::rawName(c.key) << " " << c.edition;
    EXPECT_EQ(ExportText::english().text(Key::notOnThisMac), "not on this Mac");
}

TEST(ExportText, EffectsAndAppKinds) {
    EXPECT_EQ(spanish.effect("Slam"), "Portazo");
    EXPECT_EQ(portuguese.effect("Slam"), "Impacto");
    EXPECT_EQ(english.effect("Slam"), "Slam");
    // Names are matched by exact case, and one that is not recognized comes back unchanged.
    for (const ExportText* words : {&english, &spanish, &portuguese}) EXPECT_EQ(words->effect("slam"), "slam");
    EXPECT_EQ(portuguese.appKind("Find My"), "Buscar");
    EXPECT_EQ(spanish.appKind("Sticker"), "Sticker");
}

TEST(ExportText, FromOptionsTakesTheirLanguageOrEnglish) {
    ExportOptions options;
    // A Spanish locale does not select Spanish words. With no language set the words are English,
    // yet numbers still follow es_ES.
    options.localeID = "es_ES";
    EXPECT_EQ(options.words().language, ExportLanguage::en);
    EXPECT_EQ(options.words().locale.identifier(), "es_ES");
    options.language = ExportLanguage::pt;
    EXPECT_EQ(options.words().language, ExportLanguage::pt);
}

TEST(ExportText, InterfaceLocale) {
    // The result joins the interface language with the region of the given locale, so "en" and
    // es_ES make en_ES. Without a region only the language remains, and an empty language returns
    // the locale as it was.
    EXPECT_EQ(ExportText::interfaceLocale("en", Locale("es_ES")).identifier(), "en_ES");
    EXPECT_EQ(ExportText::interfaceLocale("en", Locale("en_GB")).identifier(), "en_GB");
    EXPECT_EQ(ExportText::interfaceLocale("es", Locale("es_MX")).identifier(), "es_MX");
    EXPECT_EQ(ExportText::interfaceLocale("pt", Locale("fr")).identifier(), "pt");
    EXPECT_EQ(ExportText::interfaceLocale("", Locale("fr_FR")).identifier(), "fr_FR");
}

TEST(ExportText, SharedInstancesAndSiteLink) {
    EXPECT_EQ(ExportText::english().language, ExportLanguage::en);
    EXPECT_EQ(ExportText::english().locale.identifier(), "en_US");
    // The argument becomes the value of the ref parameter in the link.
    EXPECT_EQ(ExportText::siteLink("html"), "https://quirewell.app/?ref=html");
}

}  // namespace
}  // namespace quirewell
