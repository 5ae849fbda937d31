// Counted texts of the interface: every counted catalog text reads right at
// 0, 1, 2 and 1,000 in each language, by the same plural rules as the exports.

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <array>

#include "Quirewell/shared/Translations.h"
#include "Quirewell/shared/Counted.h"
#include "Quirewell/shared/ScreenFormats.h"

namespace quirewell {
namespace {

// Compares the counted texts of the interface with a table of expected wordings. A table row holds
// a translation context, the singular and plural source texts that serve as lookup keys, and four
// results per language. The test switches the language, looks up both forms, lets Counted::text
// choose and fill one, and compares it with the expected text once "#" has become the number. The
// language is shared by the whole process, so English is put back at the end.
struct CountedText {
    // The same source text may stand under several contexts: "%1 message" is a catalog entry of
    // its own in TitleBlock and in the ExportSheet, so each needs its own row.
    const char* context;
    // Has to match the catalog's source text exactly. Qt hands back the source text when it finds
    // no entry, so a mistyped key would show up as English in the Spanish and Portuguese
    // comparisons.
    const char* one;
    const char* other;
    // "#" stands for the count as the screen writes it; at 0, 1, 2 and 1,000.
    std::array<const char*, 4> english, spanish, portuguese;
};

// The languages part at 0: English and Spanish take the plural ("0 messages", "0 mensajes"),
// Portuguese the singular ("0 mensagem"). A form may change more than the noun, as in "se exportó"
// and "se exportaron". Where a text has a "%2", it stays in the result, because only the count is
// filled in here.
const CountedText texts[] = {
    {"TitleBlock", "%1 message", "%1 messages",
     {"# messages", "# message", "# messages", "# messages"},
     {"# mensajes", "# mensaje", "# mensajes", "# mensajes"},
     {"# mensagem", "# mensagem", "# mensagens", "# mensagens"}},
    {"TitleBlock", "%1 attachment", "%1 attachments",
     {"# attachments", "# attachment", "# attachments", "# attachments"},
     {"# archivos adjuntos", "# archivo adjunto", "# archivos adjuntos", "# archivos adjuntos"},
     {"# anexo", "# anexo", "# anexos", "# anexos"}},
    {"quirewell::ConversationDelegate", "%1 message", "%1 messages",
     {"# messages", "# message", "# messages", "# messages"},
     {"# mensajes", "# mensaje", "# mensajes", "# mensajes"},
     {"# mensagem", "# mensagem", "# mensagens", "# mensagens"}},
    {"quirewell::BatchView", "%1 message · %2", "%1 messages · %2",
     {"# messages · %2", "# message · %2", "# messages · %2", "# messages · %2"},
     {"# mensajes · %2", "# mensaje · %2", "# mensajes · %2", "# mensajes · %2"},
     {"# mensagem · %2", "# mensagem · %2", "# mensagens · %2", "# mensagens · %2"}},
    {"quirewell::ExportSheet", "%1 message", "%1 messages",
     {"# messages", "# message", "# messages", "# messages"},
     {"# mensajes", "# mensaje", "# mensajes", "# mensajes"},
     {"# mensagem", "# mensagem", "# mensagens", "# mensagens"}},
    {"quirewell::ExportSheet", "%1 message · one file for each conversation",
     "%1 messages · one file for each conversation",
     {"# messages · one file for each conversation", "# message · one file for each conversation",
      "# messages · one file for each conversation", "# messages · one file for each conversation"},
     {"# mensajes · un archivo por conversación", "# mensaje · un archivo por conversación",
      "# mensajes · un archivo por conversación", "# mensajes · un archivo por conversación"},
     {"# mensagem · um arquivo para cada conversa", "# mensagem · um arquivo para cada conversa",
      "# mensagens · um arquivo para cada conversa", "# mensagens · um arquivo para cada conversa"}},
    {"quirewell::ExportSheet", "%1 photo or video", "%1 photos and videos",
     {"# photos and videos", "# photo or video", "# photos and videos", "# photos and videos"},
     {"# fotos y videos", "# foto o video", "# fotos y videos", "# fotos y videos"},
     {"# foto ou vídeo", "# foto ou vídeo", "# fotos e vídeos", "# fotos e vídeos"}},
    {"quirewell::ExportSheet", "%1 other file listed by name.", "%1 other files listed by name.",
     {"# other files listed by name.", "# other file listed by name.", "# other files listed by name.",
      "# other files listed by name."},
     {"# archivos más, por su nombre.", "# archivo más, por su nombre.", "# archivos más, por su nombre.",
      "# archivos más, por su nombre."},
     {"# outro arquivo listado pelo nome.", "# outro arquivo listado pelo nome.",
      "# outros arquivos listados pelo nome.", "# outros arquivos listados pelo nome."}},
    {"quirewell::ExportSheet", "%1 page", "%1 pages",
     {"# pages", "# page", "# pages", "# pages"},
     {"# páginas", "# página", "# páginas", "# páginas"},
     {"# página", "# página", "# páginas", "# páginas"}},
    {"quirewell::ExportSheet", "Done — %1 conversation exported.", "Done — %1 conversations exported.",
     {"Done — # conversations exported.", "Done — # conversation exported.", "Done — # conversations exported.",
      "Done — # conversations exported."},
     {"Listo: se exportaron # conversaciones.", "Listo: se exportó # conversación.",
      "Listo: se exportaron # conversaciones.", "Listo: se exportaron # conversaciones."},
     {"Pronto: # conversa exportada.", "Pronto: # conversa exportada.", "Pronto: # conversas exportadas.",
      "Pronto: # conversas exportadas."}},
};

TEST(Counted, EveryCountedTextReadsRightInEachLanguage) {
    // The order is tied to the arrays of CountedText, since one index reads both: index 2 is the
    // count 2 and the third expected text.
    constexpr std::array<int64_t, 4> counts{0, 1, 2, 1000};
    for (const char* language : {"en", "es", "pt"}) {
        // Must come before the lookups below, because translate() answers from the translators
        // installed at the moment of the call.
        Translations::use(language);
        for (const CountedText& text : texts) {
            // Comparing with a std::string compares the letters and not the pointers. Whatever is
            // neither "en" nor "es" falls through to Portuguese, so a further language needs its
            // own array and its own branch.
            const auto& expected = language == std::string("en")   ? text.english
                                   : language == std::string("es") ? text.spanish
                                                                   : text.portuguese;
            for (size_t i = 0; i < counts.size(); ++i) {
                // Singular and plural are two separate catalog entries, looked up without Qt's own
                // plural argument; choosing between them is left to Counted::text.
                const QString one = QCoreApplication::translate(text.context, text.one);
                const QString other = QCoreApplication::translate(text.context, text.other);
                // In Spanish at 2, the forms are "%1 mensaje" and "%1 mensajes", and the expected
                // "# mensajes" becomes "2 mensajes". The expected number also goes through
                // ScreenFormats, so the table fixes the wording and not how 1,000 is grouped.
                EXPECT_EQ(Counted::text(counts[i], one, other),
                          QString(expected[i]).replace("#", ScreenFormats::current().integer(counts[i])))
                    << language << " " << text.context << " " << text.other << " at " << counts[i];
            }
        }
    }
    // Tests that run later in the same process compare English texts.
    Translations::use("en");
}

}  // namespace
}  // namespace quirewell
