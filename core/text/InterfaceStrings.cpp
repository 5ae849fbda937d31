/*
 * Translates interface sentences into Spanish or Portuguese and puts values into them. The English
 * sentence is the lookup key: format passes it to text, which finds the row and returns the
 * wording for the localization, and format then replaces the placeholders from left to right.
 * singular and list prepare what goes in, the first by telling which of two sentences a count
 * needs, the second by joining items into one string. preferredLocalization gives a code the other
 * functions accept. They share the constant table and no other state, and a code other than "es"
 * or "pt" means English.
 */
#include "core/text/InterfaceStrings.h"


#include "core/intl/Locale.h"
#include "core/text/ExportLanguage.h"
#include "core/text/Plurals.h"

namespace quirewell::InterfaceStrings {

namespace {

// One sentence in its three wordings. The English one is also what callers pass to find the row,
// so rewording it here means rewording it at each call; otherwise the lookup misses and the
// English text is shown in every language.
struct Entry {
    std::string_view english;
    std::string_view spanish;
    std::string_view portuguese;
};

// The placeholders are "%@" and "%lld", and format fills them by position, not by name. A
// translation must therefore keep the values in the English order, whatever its grammar would
// prefer: "%@ and %lld more" becomes "%@ y %lld más", with the name first in both. Sentences that
// depend on a count stand as two rows, one for the singular and one for the plural, because the
// words around the number change as well. If two rows had the same English text, the first would
// win.
constexpr Entry entries[] = {
    {"Attachment", "Archivo adjunto", "Anexo"},
    {"US Letter", "Carta EE. UU.", "Carta EUA"},
    // Verification summaries.
    {"This export is unchanged", "Esta exportación no ha cambiado", "Esta exportação não foi alterada"},
    {"Its page matches the messages on this computer, word for word: %@ message.",
     "Su página coincide palabra por palabra con los mensajes de esta computadora: %@ mensaje.",
     "A página corresponde, palavra por palavra, às mensagens deste computador: %@ mensagem."},
    {"Its page matches the messages on this computer, word for word: %@ messages.",
     "Su página coincide palabra por palabra con los mensajes de esta computadora: %@ mensajes.",
     "A página corresponde, palavra por palavra, às mensagens deste computador: %@ mensagens."},
    {"All %lld pages match the messages on this computer, word for word: %@ message.",
     "Las %lld páginas coinciden palabra por palabra con los mensajes de esta computadora: %@ mensaje.",
     "As %lld páginas correspondem, palavra por palavra, às mensagens deste computador: %@ mensagem."},
    {"All %lld pages match the messages on this computer, word for word: %@ messages.",
     "Las %lld páginas coinciden palabra por palabra con los mensajes de esta computadora: %@ mensajes.",
     "As %lld páginas correspondem, palavra por palavra, às mensagens deste computador: %@ mensagens."},
    {"Fingerprint %@ …", "Código de integridad %@ …", "Código de integridade %@ …"},
    {"This PDF was changed after it was exported", "Este PDF se modificó después de exportarse",
     "Este PDF foi alterado depois de exportado"},
    {"The messages on this computer are the ones that were exported, but the text on page %@ of this file is different.",
     "Los mensajes de esta computadora son los que se exportaron, pero el texto de la página %@ de este archivo es distinto.",
     "As mensagens deste computador são as que foram exportadas, mas o texto da página %@ deste arquivo é diferente."},
    {"The messages on this computer are the ones that were exported, but the text on pages %@ of this file is different.",
     "Los mensajes de esta computadora son los que se exportaron, pero el texto de las páginas %@ de este archivo es distinto.",
     "As mensagens deste computador são as que foram exportadas, mas o texto das páginas %@ deste arquivo é diferente."},
    {"The messages on this computer are the ones that were exported, but the pictures on page %@ of this file are different.",
     "Los mensajes de esta computadora son los que se exportaron, pero las imágenes de la página %@ de este archivo son distintas.",
     "As mensagens deste computador são as que foram exportadas, mas as imagens da página %@ deste arquivo são diferentes."},
    {"The messages on this computer are the ones that were exported, but the pictures on pages %@ of this file are different.",
     "Los mensajes de esta computadora son los que se exportaron, pero las imágenes de las páginas %@ de este archivo son distintas.",
     "As mensagens deste computador são as que foram exportadas, mas as imagens das páginas %@ deste arquivo são diferentes."},
    {"Doesn't match the messages on this computer", "No coincide con los mensajes de esta computadora",
     "Não corresponde às mensagens deste computador"},
    {"The messages on this computer no longer match this export (a message or an attachment is different).",
     "Los mensajes de esta computadora ya no coinciden con esta exportación (un mensaje o un archivo adjunto es distinto).",
     "As mensagens deste computador já não correspondem a esta exportação (uma mensagem ou um anexo é diferente)."},
    {"The messages on this computer no longer match this export (it has %@ message, this computer now has %@ on the same dates).",
     "Los mensajes de esta computadora ya no coinciden con esta exportación (tiene %@ mensaje; esta computadora tiene ahora %@ en las mismas fechas).",
     "As mensagens deste computador já não correspondem a esta exportação (ela tem %@ mensagem; este computador tem agora %@ nas mesmas datas)."},
    {"The messages on this computer no longer match this export (it has %@ messages, this computer now has %@ on the same dates).",
     "Los mensajes de esta computadora ya no coinciden con esta exportación (tiene %@ mensajes; esta computadora tiene ahora %@ en las mismas fechas).",
     "As mensagens deste computador já não correspondem a esta exportação (ela tem %@ mensagens; este computador tem agora %@ nas mesmas datas)."},
    {"Differences on page %@.", "Diferencias en la página %@.", "Diferenças na página %@."},
    {"Differences on pages %@.", "Diferencias en las páginas %@.", "Diferenças nas páginas %@."},
    {"Messages deleted or edited since the export, or a history copied from another Mac, cause this too.",
     "Los mensajes eliminados o editados después de la exportación, o un historial copiado de otra Mac, también lo causan.",
     "Mensagens apagadas ou editadas depois da exportação, ou um histórico copiado de outro Mac, também causam isso."},
    {"If you deleted or edited messages since, this is expected: keep the original file — its SHA-256 still shows it is the file you exported.",
     "Si eliminaste o editaste mensajes desde entonces, es lo esperado: conserva el archivo original; su SHA-256 sigue demostrando que es el archivo que exportaste.",
     "Se você apagou ou editou mensagens desde então, isso é esperado: guarde o arquivo original — o SHA-256 dele continua mostrando que é o arquivo que você exportou."},
    {"This conversation isn't on this computer", "Esta conversación no está en esta computadora",
     "Esta conversa não está neste computador"},
    {"Its pages can be compared with the messages only on a computer that has them.",
     "Sus páginas solo se pueden comparar con los mensajes en una computadora que los tenga.",
     "As páginas só podem ser comparadas com as mensagens num computador que as tenha."},
    {"Here, compare this file's SHA-256 below with the one the sender gives you: if they are the same, it is exactly the file that was exported.",
     "Aquí, compara el SHA-256 de este archivo, abajo, con el que te dé quien lo envió: si son iguales, es exactamente el archivo que se exportó.",
     "Aqui, compare o SHA-256 deste arquivo, abaixo, com o que o remetente lhe der: se forem iguais, é exatamente o arquivo que foi exportado."},
    {"The pages can't be compared on this computer", "Las páginas no se pueden comparar en esta computadora",
     "Não é possível comparar as páginas neste computador"},
    {"Quirewell can't read the Messages history here, so it can't compare the pages with the messages.",
     "Quirewell no puede leer aquí el historial de Mensajes, así que no puede comparar las páginas con los mensajes.",
     "O Quirewell não consegue ler o histórico do Mensagens aqui, por isso não pode comparar as páginas com as mensagens."},
    {"Not a Quirewell export", "No es una exportación de Quirewell", "Não é uma exportação do Quirewell"},
    {"This PDF has no Quirewell verification record, so it can't be checked.",
     "Este PDF no tiene el registro de verificación de Quirewell, así que no se puede comprobar.",
     "Este PDF não tem o registro de verificação do Quirewell, por isso não pode ser conferido."},
    {"A PDF printed or saved again by another app loses it: check the original file Quirewell made.",
     "Un PDF impreso o guardado de nuevo por otra app pierde ese registro: comprueba el archivo original que creó Quirewell.",
     "Um PDF impresso ou salvo de novo por outro app perde esse registro: confira o arquivo original criado pelo Quirewell."},
    {"%@ and %lld more", "%@ y %lld más", "%@ e mais %lld"},
    {"Printed names: %@ as %@; this computer's contacts say %@.",
     "Nombres impresos: %@ como %@; los contactos de esta computadora dicen %@.",
     "Nomes impressos: %@ como %@; os contatos deste computador dizem %@."},
    {"Messages sent from this account are printed as from %@.",
     "Los mensajes enviados desde esta cuenta aparecen impresos como de %@.",
     "As mensagens enviadas desta conta aparecem impressas como de %@."},
    {"Times in %@.", "Horas en %@.", "Horários em %@."},
    {"The messages are the ones that were exported, but what the pages print beside them has changed on this computer since: %@.",
     "Los mensajes son los que se exportaron, pero lo que las páginas muestran junto a ellos ha cambiado en esta computadora desde entonces: %@.",
     "As mensagens são as que foram exportadas, mas o que as páginas mostram junto delas mudou neste computador desde então: %@."},
    {"when messages were read", "cuándo se leyeron los mensajes", "quando as mensagens foram lidas"},
    {"who takes part in the conversation", "quién participa en la conversación", "quem participa da conversa"},
    {"The words and pictures were compared, not the look of the pages: this computer draws them with other fonts or libraries.",
     "Se compararon las palabras y las imágenes, no el aspecto de las páginas: esta computadora las dibuja con otras fuentes o bibliotecas.",
     "Foram comparadas as palavras e as imagens, não a aparência das páginas: este computador as desenha com outras fontes ou bibliotecas."},
    {"The pages match the messages on this computer, but the verification record in this file was changed.",
     "Las páginas coinciden con los mensajes de esta computadora, pero el registro de verificación de este archivo se modificó.",
     "As páginas correspondem às mensagens deste computador, mas o registro de verificação deste arquivo foi alterado."},
    {"This file holds what an export never does: %@.",
     "Este archivo contiene algo que una exportación nunca tiene: %@.",
     "Este arquivo contém algo que uma exportação nunca tem: %@."},
    {"scripts or other actions", "scripts u otras acciones", "scripts ou outras ações"},
    {"embedded files", "archivos incrustados", "arquivos incorporados"},
    {"form fields", "campos de formulario", "campos de formulário"},
    {"notes drawn over the pages", "notas dibujadas sobre las páginas", "notas desenhadas sobre as páginas"},
    {"a changed page unit", "una unidad de página cambiada", "uma unidade de página alterada"},
    {"other page boxes", "otros marcos de página", "outras caixas de página"},
    {"Page %@ draws far more than an export ever does, so it was not compared.",
     "La página %@ dibuja mucho más de lo que dibuja cualquier exportación, así que no se comparó.",
     "A página %@ desenha muito mais do que qualquer exportação, por isso não foi comparada."},
    {"Pages %@ draw far more than an export ever does, so they were not compared.",
     "Las páginas %@ dibujan mucho más de lo que dibuja cualquier exportación, así que no se compararon.",
     "As páginas %@ desenham muito mais do que qualquer exportação, por isso não foram comparadas."},
    {"This file has %lld page; the export had %lld.", "Este archivo tiene %lld página; la exportación tenía %lld.",
     "Este arquivo tem %lld página; a exportação tinha %lld."},
    {"This file has %lld pages; the export had %lld.", "Este archivo tiene %lld páginas; la exportación tenía %lld.",
     "Este arquivo tem %lld páginas; a exportação tinha %lld."},
    {"This PDF has a Quirewell verification record, but it is damaged, so it can't be checked.",
     "Este PDF tiene un registro de verificación de Quirewell, pero está dañado, así que no se puede comprobar.",
     "Este PDF tem um registro de verificação do Quirewell, mas ele está danificado, por isso não pode ser conferido."},
    {"This file is not a PDF that can be read.", "Este archivo no es un PDF que se pueda leer.",
     "Este arquivo não é um PDF que possa ser lido."},
    {"This PDF is locked with a password, so its pages can't be read.",
     "Este PDF está protegido con una contraseña, así que sus páginas no se pueden leer.",
     "Este PDF está protegido por senha, por isso suas páginas não podem ser lidas."},
    {"There is no file that can be read at this place.", "No hay ningún archivo que se pueda leer en esta ubicación.",
     "Não há nenhum arquivo que possa ser lido neste local."},
    {"This is a folder, not a PDF file.", "Esto es una carpeta, no un archivo PDF.", "Isto é uma pasta, não um arquivo PDF."},
    {"This is not an ordinary file (it is a device or a pipe), so it isn't read.",
     "No es un archivo normal (es un dispositivo o una tubería), así que no se lee.",
     "Não é um arquivo comum (é um dispositivo ou um pipe), por isso não é lido."},
    {"This file is larger than any export Quirewell makes, so it isn't read.",
     "Este archivo es más grande que cualquier exportación de Quirewell, así que no se lee.",
     "Este arquivo é maior do que qualquer exportação do Quirewell, por isso não é lido."},
    {"Its pages draw far more than an export ever does, so they weren't compared.",
     "Sus páginas dibujan mucho más de lo que dibuja cualquier exportación, así que no se compararon.",
     "Suas páginas desenham muito mais do que qualquer exportação, por isso não foram comparadas."},
    // Export file names.
    {"Messages with %@", "Mensajes con %@", "Mensagens com %@"},
    {"%@ (%@ to %@)", "%@ (%@ a %@)", "%@ (%@ a %@)"},
};

}  // namespace

// Chooses between the singular and plural rows of the table, so it must be given the same
// localization as the format call that follows; otherwise one language's rule would pick another
// language's sentence. There is no edition here, unlike in ExportText::singular, so the plural
// rules of the language apply throughout.
bool singular(int64_t n, std::string_view localization) {
    // fromRaw takes the exact codes "en", "es" and "pt"; "pt-BR" or an empty code falls back to
    // the English rule, just as text falls back to the English wording.
    return Plurals::singular(ExportLanguage::fromRaw(localization).value_or(ExportLanguage::en), n);
}

// Joins items for a single "%@", such as the reasons listed at the end of a sentence. The items
// are inserted as given, so they must already be in the wanted language.
std::string list(const std::vector<std::string>& items, std::string_view localization) {
    const ExportLanguage language = ExportLanguage::fromRaw(localization).value_or(ExportLanguage::en);
    // The locale is built from htmlCode rather than raw, so Portuguese lists are joined by the
    // rules of pt-BR and not of plain pt.
    if (auto joined = Locale(language.htmlCode()).andList(items)) return *joined;
    std::string out;
    // The comma depends on what has been written so far: "a", then "a, b", then "a, b, c". An
    // empty item at the start therefore leaves no comma behind it, and an empty list gives an
    // empty string.
    for (const std::string& item : items) out += (out.empty() ? "" : ", ") + item;
    return out;
}

// Reduces the current locale to one of the three codes that text and ExportLanguage::fromRaw know.
// The region is left out, because both compare the whole code and would treat one with a region as
// English.
std::string preferredLocalization() {
    const auto code = Locale::current().languageCode();
    // A locale without a language code equals neither string, so code is dereferenced just when it
    // holds a value. Other languages, French for example, get the English interface.
    if (code == "es" || code == "pt") return *code;
    return "en";
}

// Searches the rows from the top for an exact match, byte for byte, so punctuation such as "…" or
// "—" must be the same as in the table. Placeholders are returned unfilled; format fills them. The
// result is a copy, which the caller may keep or change.
std::string text(std::string_view english, std::string_view localization) {
    for (const Entry& entry : entries) {
        if (entry.english != english) continue;
        if (localization == "es") return std::string(entry.spanish);
        if (localization == "pt") return std::string(entry.portuguese);
        // The row was found but the localization is neither "es" nor "pt", so searching further is
        // pointless and the English text below is the answer.
        break;
    }
    // Also reached when no row matches. A sentence without a translation thus appears in English
    // instead of failing, which means a mistyped key shows up as untranslated text and not as an
    // error.
    return std::string(english);
}

// Takes values that are already text, so numbers must be formatted by the caller, also those meant
// for "%lld". For "%@ and %lld more" in "es" with the values "A" and "3", the wording "%@ y %lld
// más" gives "A y 3 más". Values left over after the last placeholder are ignored.
std::string format(std::string_view english, std::string_view localization, const std::vector<std::string>& values) {
    // Kept in a variable for the whole loop, because rest below is a view into it.
    const std::string word = text(english, localization);
    std::string out;
    out.reserve(word.size());
    // The index of the next unused value. Both kinds of placeholder draw from this one sequence,
    // so their order in the sentence alone decides which value goes where.
    size_t next = 0;
    for (size_t i = 0; i < word.size();) {
        const std::string_view rest = std::string_view(word).substr(i);
        // The length is how many bytes of the wording a placeholder takes up, and 0 means there is
        // none at this position. A percent sign followed by anything else is ordinary text, and
        // there is no escape for writing "%@" literally.
        const size_t length = rest.starts_with("%@") ? 2 : rest.starts_with("%lld") ? 4 : 0;
        // Once the values run out, a remaining placeholder is copied like other text: "%@ (%@ to
        // %@)" with two values keeps its last "%@".
        if (length > 0 && next < values.size()) {
            // i moves through the wording and not through out, so a value that itself contains
            // "%@" is printed as it is and takes no further value.
            out += values[next++];
            i += length;
        } else {
            // Copying byte by byte keeps accented letters whole, since in UTF-8 no byte of a
            // multi-byte character can be mistaken for a percent sign.
            out += word[i++];
        }
    }
    return out;
}

}  // namespace quirewell::InterfaceStrings
