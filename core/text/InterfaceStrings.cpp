#include "core/text/InterfaceStrings.h"


#include "core/platform/Locale.h"

namespace quirewell::InterfaceStrings {

namespace {

struct Entry {
    std::string_view english;
    std::string_view spanish;
    std::string_view portuguese;
};

constexpr Entry entries[] = {
    {"Attachment", "Archivo adjunto", "Anexo"},
    {"US Letter", "Carta EE. UU.", "Carta EUA"},
    // Verification summaries.
    {"This export is unchanged", "Esta exportación no ha cambiado", "Esta exportação não foi alterada"},
    {"Its page matches the Messages on this Mac, word for word: %@ messages and every attachment.",
     "Su página coincide palabra por palabra con los Mensajes de esta Mac: %@ mensajes y todos los archivos adjuntos.",
     "A página corresponde, palavra por palavra, às Mensagens deste Mac: %@ mensagens e todos os anexos."},
    {"All %lld pages match the Messages on this Mac, word for word: %@ messages and every attachment.",
     "Las %lld páginas coinciden palabra por palabra con los Mensajes de esta Mac: %@ mensajes y todos los archivos adjuntos.",
     "As %lld páginas correspondem, palavra por palavra, às Mensagens deste Mac: %@ mensagens e todos os anexos."},
    {"Fingerprint %@ …", "Código de integridad %@ …", "Código de integridade %@ …"},
    {"This PDF was changed after it was exported", "Este PDF se modificó después de exportarse",
     "Este PDF foi alterado depois de exportado"},
    {"The messages on this Mac are the ones that were exported, but the text on page %@ of this file is different.",
     "Los mensajes de esta Mac son los que se exportaron, pero el texto de la página %@ de este archivo es distinto.",
     "As mensagens deste Mac são as que foram exportadas, mas o texto da página %@ deste arquivo é diferente."},
    {"The messages on this Mac are the ones that were exported, but the text on pages %@ of this file is different.",
     "Los mensajes de esta Mac son los que se exportaron, pero el texto de las páginas %@ de este archivo es distinto.",
     "As mensagens deste Mac são as que foram exportadas, mas o texto das páginas %@ deste arquivo é diferente."},
    {"The messages on this Mac are the ones that were exported, but the pictures on page %@ of this file are different.",
     "Los mensajes de esta Mac son los que se exportaron, pero las imágenes de la página %@ de este archivo son distintas.",
     "As mensagens deste Mac são as que foram exportadas, mas as imagens da página %@ deste arquivo são diferentes."},
    {"The messages on this Mac are the ones that were exported, but the pictures on pages %@ of this file are different.",
     "Los mensajes de esta Mac son los que se exportaron, pero las imágenes de las páginas %@ de este archivo son distintas.",
     "As mensagens deste Mac são as que foram exportadas, mas as imagens das páginas %@ deste arquivo são diferentes."},
    {"Doesn't match this Mac's messages", "No coincide con los mensajes de esta Mac",
     "Não corresponde às mensagens deste Mac"},
    {"The Messages on this Mac no longer match this export (a message or an attachment is different).",
     "Los Mensajes de esta Mac ya no coinciden con esta exportación (un mensaje o un archivo adjunto es distinto).",
     "As Mensagens deste Mac já não correspondem a esta exportação (uma mensagem ou um anexo é diferente)."},
    {"The Messages on this Mac no longer match this export (it has %@ messages, this Mac now has %@ in the same dates).",
     "Los Mensajes de esta Mac ya no coinciden con esta exportación (tiene %@ mensajes; esta Mac tiene ahora %@ en las mismas fechas).",
     "As Mensagens deste Mac já não correspondem a esta exportação (ela tem %@ mensagens; este Mac tem agora %@ nas mesmas datas)."},
    {"Differences on page %@.", "Diferencias en la página %@.", "Diferenças na página %@."},
    {"Differences on pages %@.", "Diferencias en las páginas %@.", "Diferenças nas páginas %@."},
    {"Messages deleted or edited since the export, or a different Mac, cause this too.",
     "Los mensajes eliminados o editados después de la exportación, o una Mac distinta, también lo causan.",
     "Mensagens apagadas ou editadas depois da exportação, ou outro Mac, também causam isso."},
    {"If you deleted or edited messages since, this is expected: keep the original file — its SHA-256 still shows it is the file you exported.",
     "Si eliminaste o editaste mensajes desde entonces, es lo esperado: conserva el archivo original; su SHA-256 sigue demostrando que es el archivo que exportaste.",
     "Se você apagou ou editou mensagens desde então, isso é esperado: guarde o arquivo original — o SHA-256 dele continua mostrando que é o arquivo que você exportou."},
    {"This conversation isn't on this Mac", "Esta conversación no está en esta Mac", "Esta conversa não está neste Mac"},
    {"Its pages can be compared with the messages only on the Mac that has them.",
     "Sus páginas solo se pueden comparar con los mensajes en la Mac que los tiene.",
     "As páginas só podem ser comparadas com as mensagens no Mac que as tem."},
    {"Here, compare this file's SHA-256 below with the one the sender gives you: if they are the same, it is exactly the file that was exported.",
     "Aquí, compara el SHA-256 de este archivo, abajo, con el que te dé quien lo envió: si son iguales, es exactamente el archivo que se exportó.",
     "Aqui, compare o SHA-256 deste arquivo, abaixo, com o que o remetente lhe der: se forem iguais, é exatamente o arquivo que foi exportado."},
    {"The pages can't be compared on this Mac", "Las páginas no se pueden comparar en esta Mac",
     "Não é possível comparar as páginas neste Mac"},
    {"Quirewell can't read the Messages history here, so it can't compare the pages with the messages.",
     "Quirewell no puede leer aquí el historial de Mensajes, así que no puede comparar las páginas con los mensajes.",
     "O Quirewell não consegue ler o histórico de Mensagens aqui, por isso não pode comparar as páginas com as mensagens."},
    {"Not a Quirewell export", "No es una exportación de Quirewell", "Não é uma exportação do Quirewell"},
    {"This PDF has no Quirewell verification record, so it can't be checked.",
     "Este PDF no tiene el registro de verificación de Quirewell, así que no se puede comprobar.",
     "Este PDF não tem o registro de verificação do Quirewell, por isso não pode ser conferido."},
    {"A PDF printed or saved again by another app loses it: check the original file Quirewell made.",
     "Un PDF impreso o guardado de nuevo por otra app lo pierde: comprueba el archivo original que hizo Quirewell.",
     "Um PDF impresso ou salvo de novo por outro app o perde: confira o arquivo original que o Quirewell criou."},
    {"%@ and %lld more", "%@ y %lld más", "%@ e mais %lld"},
    // Export file names.
    {"Messages with %@", "Mensajes con %@", "Mensagens com %@"},
    {"%@ (%@ to %@)", "%@ (%@ a %@)", "%@ (%@ a %@)"},
};

}  // namespace

std::string preferredLocalization() {
    const auto code = Locale::current().languageCode();
    if (code == "es" || code == "pt") return *code;
    return "en";
}

std::string text(std::string_view english, std::string_view localization) {
    for (const Entry& entry : entries) {
        if (entry.english != english) continue;
        if (localization == "es") return std::string(entry.spanish);
        if (localization == "pt") return std::string(entry.portuguese);
        break;
    }
    return std::string(english);
}

std::string format(std::string_view english, std::string_view localization, const std::vector<std::string>& values) {
    const std::string word = text(english, localization);
    std::string out;
    out.reserve(word.size());
    size_t next = 0;
    for (size_t i = 0; i < word.size();) {
        const std::string_view rest = std::string_view(word).substr(i);
        const size_t length = rest.starts_with("%@") ? 2 : rest.starts_with("%lld") ? 4 : 0;
        if (length > 0 && next < values.size()) {
            out += values[next++];
            i += length;
        } else {
            out += word[i++];
        }
    }
    return out;
}

}  // namespace quirewell::InterfaceStrings
