<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>AppModel</name>
    <message>
        <source>“%1” is in the way and could not be moved to the Trash.</source>
        <translation>“%1” ocupa ese lugar y no se pudo mover a la papelera.</translation>
    </message>
</context>
<context>
    <name>ConversationRow</name>
    <message>
        <source>Yesterday</source>
        <translation>Ayer</translation>
    </message>
</context>
<context>
    <name>RangeChoice</name>
    <message>
        <source>All Time</source>
        <translation>Todo</translation>
    </message>
    <message>
        <source>Last 30 Days</source>
        <translation>Últimos 30 días</translation>
    </message>
    <message>
        <source>Last 3 Months</source>
        <translation>Últimos 3 meses</translation>
    </message>
    <message>
        <source>This Year</source>
        <translation>Este año</translation>
    </message>
    <message>
        <source>Last Year</source>
        <translation>El año pasado</translation>
    </message>
    <message>
        <source>Custom Dates…</source>
        <translation>Fechas personalizadas…</translation>
    </message>
</context>
<context>
    <name>Relaunch</name>
    <message>
        <source>Quirewell</source>
        <translation>Quirewell</translation>
    </message>
    <message>
        <source>Quirewell couldn&apos;t reopen itself. Quit it and open it again.</source>
        <translation>Quirewell no ha podido volver a abrirse. Ciérralo y ábrelo de nuevo.</translation>
    </message>
</context>
<context>
    <name>ThreadFind</name>
    <message>
        <source>Not found</source>
        <translation>No encontrado</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 de %2</translation>
    </message>
</context>
<context>
    <name>TitleBlock</name>
    <message>
        <source>%1 more</source>
        <translation>%1 más</translation>
    </message>
    <message>
        <source>With %1</source>
        <translation>Con %1</translation>
    </message>
    <message>
        <source>%1 message</source>
        <translation>%1 mensaje</translation>
    </message>
    <message>
        <source>%1 messages</source>
        <translation>%1 mensajes</translation>
    </message>
    <message>
        <source>%1 attachment</source>
        <translation>%1 archivo adjunto</translation>
    </message>
    <message>
        <source>%1 attachments</source>
        <translation>%1 archivos adjuntos</translation>
    </message>
</context>
<context>
    <name>Verification</name>
    <message>
        <source>Choose a PDF exported by Quirewell to check it against the messages on this computer.</source>
        <translation>Elige un PDF exportado por Quirewell para compararlo con los mensajes de esta computadora.</translation>
    </message>
    <message>
        <source>PDF documents (*.pdf *.PDF)</source>
        <translation>Documentos PDF (*.pdf *.PDF)</translation>
    </message>
    <message>
        <source>Verify</source>
        <translation>Verificar</translation>
    </message>
</context>
<context>
    <name>quirewell::AccessView</name>
    <message>
        <source>Allow Quirewell to read your messages</source>
        <translation>Permite que Quirewell lea tus mensajes</translation>
    </message>
    <message>
        <source>Quirewell needs to read the Messages folder: it&apos;s the only way an app can read the Messages history. Quirewell opens only your messages, and your contacts to show names instead of phone numbers, and only to read them — it can&apos;t change or delete anything. Your messages and contacts never leave this computer, and there&apos;s no account.</source>
        <translation>Quirewell necesita leer la carpeta Messages: es la única forma en que una app puede leer el historial de Mensajes. Quirewell abre solo tus mensajes, y tus contactos para mostrar nombres en lugar de números de teléfono, y solo para leerlos: no puede cambiar ni borrar nada. Tus mensajes y contactos nunca salen de esta computadora, y no hay ninguna cuenta.</translation>
    </message>
    <message>
        <source>Open the folder that holds **chat.db**.</source>
        <translation>Abre la carpeta que contiene **chat.db**.</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>Abrir carpeta</translation>
    </message>
    <message>
        <source>Make the **Messages** folder and its files readable for your user.</source>
        <translation>Haz que la carpeta **Messages** y sus archivos se puedan leer con tu usuario.</translation>
    </message>
    <message>
        <source>If they belong to another user, copy the folder or change its owner; this may ask for your password. That&apos;s normal.</source>
        <translation>Si pertenecen a otro usuario, copia la carpeta o cambia su propietario; puede que se te pida la contraseña. Es normal.</translation>
    </message>
    <message>
        <source>If Quirewell doesn&apos;t go on after that, click **Quit &amp; Reopen** below: it opens again with your messages.</source>
        <translation>Si Quirewell no continúa después, haz clic en **Salir y reabrir** abajo: se abrirá de nuevo con tus mensajes.</translation>
    </message>
    <message>
        <source>Come back here — Quirewell goes on by itself.</source>
        <translation>Vuelve aquí: Quirewell continúa solo.</translation>
    </message>
    <message>
        <source>Quit &amp; Reopen</source>
        <translation>Salir y reabrir</translation>
    </message>
    <message>
        <source>If Quirewell doesn&apos;t go on after you made the folder readable</source>
        <translation>Si Quirewell no continúa después de hacer legible la carpeta</translation>
    </message>
    <message>
        <source>See how it works on a sample first</source>
        <translation>Mira primero cómo funciona con un ejemplo</translation>
    </message>
</context>
<context>
    <name>quirewell::AppDelegate</name>
    <message>
        <source>This is a development build</source>
        <translation>Esta es una versión de desarrollo</translation>
    </message>
    <message>
        <source>Updates come with the release from %1.</source>
        <translation>Las actualizaciones llegan con la versión publicada en %1.</translation>
    </message>
    <message>
        <source>Updates come with the package Quirewell was installed from</source>
        <translation>Las actualizaciones llegan con el paquete desde el que se instaló Quirewell</translation>
    </message>
    <message>
        <source>Update Quirewell the way you installed it, for example with your system&apos;s package manager.</source>
        <translation>Actualiza Quirewell como lo instalaste, por ejemplo con el gestor de paquetes del sistema.</translation>
    </message>
</context>
<context>
    <name>quirewell::AppMenus</name>
    <message>
        <source>Quirewell</source>
        <translation>Quirewell</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Archivo</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Edición</translation>
    </message>
    <message>
        <source>Dates</source>
        <translation>Fechas</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Ayuda</translation>
    </message>
    <message>
        <source>About Quirewell</source>
        <translation>Acerca de Quirewell</translation>
    </message>
    <message>
        <source>Check for Updates…</source>
        <translation>Buscar actualizaciones…</translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation>Configuración…</translation>
    </message>
    <message>
        <source>Quit Quirewell</source>
        <translation>Salir de Quirewell</translation>
    </message>
    <message>
        <source>Export…</source>
        <translation>Exportar…</translation>
    </message>
    <message>
        <source>Verify an Export…</source>
        <translation>Verificar una exportación…</translation>
    </message>
    <message>
        <source>Reload Messages</source>
        <translation>Volver a cargar los mensajes</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Deshacer</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Rehacer</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>Cortar</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copiar</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Pegar</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Seleccionar todo</translation>
    </message>
    <message>
        <source>Find</source>
        <translation>Buscar</translation>
    </message>
    <message>
        <source>Find…</source>
        <translation>Buscar…</translation>
    </message>
    <message>
        <source>Find Next</source>
        <translation>Buscar siguiente</translation>
    </message>
    <message>
        <source>Find Previous</source>
        <translation>Buscar anterior</translation>
    </message>
    <message>
        <source>Search All Messages</source>
        <translation>Buscar en todos los mensajes</translation>
    </message>
    <message>
        <source>Quirewell Help</source>
        <translation>Ayuda de Quirewell</translation>
    </message>
    <message>
        <source>Quirewell Tour</source>
        <translation>Recorrido por Quirewell</translation>
    </message>
    <message>
        <source>Contact Support…</source>
        <translation>Contactar con soporte…</translation>
    </message>
    <message>
        <source>Privacy</source>
        <translation>Privacidad</translation>
    </message>
    <message>
        <source>Export %1 Conversations…</source>
        <translation>Exportar %1 conversaciones…</translation>
    </message>
</context>
<context>
    <name>quirewell::BatchView</name>
    <message>
        <source>One file for each conversation, in a folder you choose. %1-click a conversation to add or remove it.</source>
        <translation>Un archivo por conversación, en la carpeta que elijas. Haz %1-clic en una conversación para añadirla o quitarla.</translation>
    </message>
    <message>
        <source>%1 more</source>
        <translation>%1 más</translation>
    </message>
    <message>
        <source>%1 messages · %2</source>
        <translation>%1 mensajes · %2</translation>
    </message>
    <message>
        <source>%1 conversations</source>
        <translation>%1 conversaciones</translation>
    </message>
    <message>
        <source>Export %1 Conversations…</source>
        <translation>Exportar %1 conversaciones…</translation>
    </message>
    <message>
        <source>%1 message · %2</source>
        <translation>%1 mensaje · %2</translation>
    </message>
</context>
<context>
    <name>quirewell::ConversationDelegate</name>
    <message>
        <source>%1 message</source>
        <translation>%1 mensaje</translation>
    </message>
    <message>
        <source>%1 messages</source>
        <translation>%1 mensajes</translation>
    </message>
    <message>
        <source>%1 matching messages · %2</source>
        <translation>%1 mensajes coincidentes · %2</translation>
    </message>
</context>
<context>
    <name>quirewell::ConversationList</name>
    <message>
        <source>Conversations</source>
        <translation>Conversaciones</translation>
    </message>
    <message>
        <source>Messages</source>
        <translation>Mensajes</translation>
    </message>
    <message>
        <source>Searching all messages…</source>
        <translation>Buscando en todos los mensajes…</translation>
    </message>
</context>
<context>
    <name>quirewell::CrashReportSwitch</name>
    <message>
        <source>Help improve Quirewell</source>
        <translation>Ayuda a mejorar Quirewell</translation>
    </message>
    <message>
        <source>If Quirewell quits unexpectedly after you turn this on, it sends us an anonymous report of what went wrong. It never includes your messages, contacts, names or files.</source>
        <translation>Si Quirewell se cierra inesperadamente después de activar esto, nos envía un informe anónimo de lo que falló. Nunca incluye tus mensajes, contactos, nombres ni archivos.</translation>
    </message>
    <message>
        <source>The report has the versions of Quirewell and of the system, the kind of processor (such as “x86_64”) and where in Quirewell’s code it failed. It goes to %1 and is kept for 90 days.</source>
        <translation>El informe contiene las versiones de Quirewell y del sistema, el tipo de procesador (como “x86_64”) y el lugar del código de Quirewell donde falló. Se envía a %1 y se guarda durante 90 días.</translation>
    </message>
</context>
<context>
    <name>quirewell::DetailPane</name>
    <message>
        <source>Export</source>
        <translation>Exportar</translation>
    </message>
    <message>
        <source>Export as PDF, HTML or CSV (%1)</source>
        <translation>Exportar como PDF, HTML o CSV (%1)</translation>
    </message>
    <message>
        <source>Choose a conversation</source>
        <translation>Elige una conversación</translation>
    </message>
    <message>
        <source>Pick someone on the left to see your messages and export them.</source>
        <translation>Elige a alguien a la izquierda para ver tus mensajes y exportarlos.</translation>
    </message>
    <message>
        <source>To check a PDF later, drop it here or choose File › Verify an Export….</source>
        <translation>Para comprobar un PDF más adelante, suéltalo aquí o elige Archivo › Verificar una exportación….</translation>
    </message>
    <message>
        <source>%1 Conversations</source>
        <translation>%1 conversaciones</translation>
    </message>
</context>
<context>
    <name>quirewell::FailureView</name>
    <message>
        <source>Quirewell can&apos;t read the Messages history</source>
        <translation>Quirewell no puede leer el historial de Mensajes</translation>
    </message>
    <message>
        <source>This can happen after a macOS update changes how Messages keeps its history. Write to us and we&apos;ll fix it; copy the details into your message.</source>
        <translation>Puede pasar cuando una actualización de macOS cambia cómo guarda Mensajes su historial. Escríbenos y lo arreglaremos; copia los detalles en tu mensaje.</translation>
    </message>
    <message>
        <source>The file isn&apos;t a Messages history Quirewell knows: %1</source>
        <translation>El archivo no es un historial de Mensajes que Quirewell conozca: %1</translation>
    </message>
    <message>
        <source>Try Again</source>
        <translation>Reintentar</translation>
    </message>
    <message>
        <source>Copy Details</source>
        <translation>Copiar detalles</translation>
    </message>
    <message>
        <source>Contact Support…</source>
        <translation>Contactar con soporte…</translation>
    </message>
</context>
<context>
    <name>quirewell::HistoryFooter</name>
    <message>
        <source>Missing some?</source>
        <translation>¿Falta alguno?</translation>
    </message>
    <message>
        <source>On this computer since %1</source>
        <translation>En esta computadora desde el %1</translation>
    </message>
</context>
<context>
    <name>quirewell::LoadingView</name>
    <message>
        <source>Reading your messages on this computer…</source>
        <translation>Leyendo tus mensajes en esta computadora…</translation>
    </message>
</context>
<context>
    <name>quirewell::MissingMessagesHelp</name>
    <message>
        <source>Older messages missing?</source>
        <translation>¿Faltan mensajes antiguos?</translation>
    </message>
    <message>
        <source>Quirewell shows the messages this computer has. It reads them from Library/Messages in your home folder; a Messages folder copied from a Mac works unchanged there, so copy it again from a Mac that has the rest.</source>
        <translation>Quirewell muestra los mensajes que tiene esta computadora. Los lee de Library/Messages en tu carpeta personal; una carpeta Messages copiada de una Mac funciona ahí tal cual, así que cópiala de nuevo desde una Mac que tenga el resto.</translation>
    </message>
    <message>
        <source>On that Mac, also check Messages › Settings › General › Keep messages: choose Forever, or Messages deletes older ones.</source>
        <translation>En esa Mac, revisa también Mensajes › Ajustes › General › Conservar mensajes: elige Siempre, o Mensajes borrará los antiguos.</translation>
    </message>
    <message>
        <source>Then come back and choose File › Reload Messages (%1).</source>
        <translation>Después vuelve y elige Archivo › Volver a cargar los mensajes (%1).</translation>
    </message>
</context>
<context>
    <name>quirewell::MissingView</name>
    <message>
        <source>No messages on this computer yet</source>
        <translation>Todavía no hay mensajes en esta computadora</translation>
    </message>
    <message>
        <source>Quirewell reads the Messages history from Library/Messages in your home folder. A Messages folder copied from a Mac works unchanged there: copy it into ~/Library/Messages, then come back.</source>
        <translation>Quirewell lee el historial de Mensajes de Library/Messages en tu carpeta personal. Una carpeta Messages copiada de una Mac funciona ahí tal cual: cópiala en ~/Library/Messages y vuelve.</translation>
    </message>
    <message>
        <source>A long history can take a while to copy. When it&apos;s done, press Try Again.</source>
        <translation>Un historial largo puede tardar en copiarse. Cuando termine, pulsa Reintentar.</translation>
    </message>
    <message>
        <source>Try Again</source>
        <translation>Reintentar</translation>
    </message>
</context>
<context>
    <name>quirewell::QuirewellApp</name>
    <message>
        <source>About Quirewell</source>
        <translation>Acerca de Quirewell</translation>
    </message>
</context>
<context>
    <name>quirewell::RangeMenu</name>
    <message>
        <source>Which dates to show and export</source>
        <translation>Qué fechas mostrar y exportar</translation>
    </message>
    <message>
        <source>Dates: %1</source>
        <translation>Fechas: %1</translation>
    </message>
    <message>
        <source>Show messages</source>
        <translation>Mostrar mensajes</translation>
    </message>
    <message>
        <source>From</source>
        <translation>Desde</translation>
    </message>
    <message>
        <source>To</source>
        <translation>Hasta</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Mostrar</translation>
    </message>
</context>
<context>
    <name>quirewell::ReloadBanner</name>
    <message>
        <source>Try Again</source>
        <translation>Reintentar</translation>
    </message>
    <message>
        <source>Quirewell couldn&apos;t reload the messages; this list is from before. %1</source>
        <translation>Quirewell no ha podido volver a cargar los mensajes; esta lista es la de antes. %1</translation>
    </message>
</context>
<context>
    <name>quirewell::ContactsBanner</name>
    <message>
        <source>Quirewell couldn&apos;t read your contacts, so some people show as phone numbers or e-mail addresses instead of names.</source>
        <translation>Quirewell no ha podido leer tus contactos, así que algunas personas aparecen con su número de teléfono o su correo en lugar de su nombre.</translation>
    </message>
</context>
<context>
    <name>quirewell::ShortHistoryBanner</name>
    <message>
        <source>Missing older ones?</source>
        <translation>¿Faltan los antiguos?</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Ocultar</translation>
    </message>
    <message>
        <source>This computer has messages only since %1.</source>
        <translation>Esta computadora solo tiene mensajes desde el %1.</translation>
    </message>
</context>
<context>
    <name>quirewell::SidebarView</name>
    <message>
        <source>Search</source>
        <translation>Buscar</translation>
    </message>
    <message>
        <source>Check the spelling or try a new search.</source>
        <translation>Revisa la ortografía o prueba otra búsqueda.</translation>
    </message>
    <message>
        <source>No Results for “%1”</source>
        <translation>No hay resultados para “%1”</translation>
    </message>
</context>
<context>
    <name>quirewell::SettingsWindow</name>
    <message>
        <source>Quirewell Settings</source>
        <translation>Configuración de Quirewell</translation>
    </message>
    <message>
        <source>Your name in exports</source>
        <translation>Tu nombre en las exportaciones</translation>
    </message>
    <message>
        <source>How your own messages are signed in exports. Empty: the name of this computer’s account.</source>
        <translation>Cómo se firman tus propios mensajes en las exportaciones. Vacío: el nombre de la cuenta de esta computadora.</translation>
    </message>
    <message>
        <source>You</source>
        <translation>Tú</translation>
    </message>
    <message>
        <source>Times shown in</source>
        <translation>Horas en</translation>
    </message>
    <message>
        <source>Exports state the time zone on their first page.</source>
        <translation>Las exportaciones indican la zona horaria en su primera página.</translation>
    </message>
    <message>
        <source>Paper</source>
        <translation>Papel</translation>
    </message>
    <message>
        <source>Language of exports</source>
        <translation>Idioma de las exportaciones</translation>
    </message>
    <message>
        <source>PDFs, HTML and CSV are written in this language. Verify reads the language inside each export, so it checks any of them.</source>
        <translation>Los PDF, HTML y CSV se escriben en este idioma. Verificar lee el idioma de cada exportación, así que comprueba cualquiera de ellas.</translation>
    </message>
    <message>
        <source>Privacy</source>
        <translation>Privacidad</translation>
    </message>
    <message>
        <source>Quirewell reads the Messages history read-only and keeps nothing. No account, no tracking; your messages never leave this computer. It goes online only to send a crash report if you turn that on below. This version never checks for updates.</source>
        <translation>Quirewell lee el historial de Mensajes en modo de solo lectura y no guarda nada. Sin cuenta ni rastreo; tus mensajes nunca salen de esta computadora. Solo se conecta a internet para enviar un informe de fallos si lo activas abajo. Esta versión nunca busca actualizaciones.</translation>
    </message>
    <message>
        <source>US Letter</source>
        <translation>Carta EE. UU.</translation>
    </message>
    <message>
        <source>Automatic (%1)</source>
        <translation>Automático (%1)</translation>
    </message>
    <message>
        <source>Quirewell’s language (%1)</source>
        <translation>Idioma de Quirewell (%1)</translation>
    </message>
</context>
<context>
    <name>quirewell::ZonePicker</name>
    <message>
        <source>This computer’s time zone (%1)</source>
        <translation>Zona horaria de esta computadora (%1)</translation>
    </message>
</context>
<context>
    <name>quirewell::ZoneList</name>
    <message>
        <source>No time zone found</source>
        <translation>No se encontró ninguna zona horaria</translation>
    </message>
</context>
<context>
    <name>quirewell::ZoneSearchField</name>
    <message>
        <source>City, country or time zone</source>
        <translation>Ciudad, país o zona horaria</translation>
    </message>
</context>
<context>
    <name>Transcript</name>
    <message>
        <source>You unsent a message</source>
        <translation>Anulaste el envío de un mensaje</translation>
    </message>
    <message>
        <source>%1 unsent a message</source>
        <translation>%1 anuló el envío de un mensaje</translation>
    </message>
    <message>
        <source>Messages doesn&apos;t keep the text of an unsent message. Exports show that it was unsent, by whom and when.</source>
        <translation>Mensajes no guarda el texto de un mensaje cuyo envío se anuló. Las exportaciones muestran que se anuló el envío, quién lo hizo y cuándo.</translation>
    </message>
    <message>
        <source>Edited</source>
        <translation>Editado</translation>
    </message>
    <message>
        <source>Sent with %1</source>
        <translation>Enviado con %1</translation>
    </message>
    <message>
        <source>Before: %1. The Record PDF prints the earlier text too.</source>
        <translation>Antes: %1. El PDF Registro también imprime el texto anterior.</translation>
    </message>
    <message>
        <source>Edited. Messages didn't keep the earlier text.</source>
        <translation>Editado. Mensajes no guardó el texto anterior.</translation>
    </message>
    <message>
        <source>Reply to %1</source>
        <translation>Respuesta a %1</translation>
    </message>
    <message>
        <source>A reply to this earlier message from %1</source>
        <translation>Una respuesta a este mensaje anterior de %1</translation>
    </message>
    <message>
        <source>%1 · %2 — double-click to open</source>
        <translation>%1 · %2 — haz doble clic para abrir</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>Video</translation>
    </message>
    <message>
        <source>Audio message</source>
        <translation>Mensaje de audio</translation>
    </message>
    <message>
        <source>Not on this computer — in iCloud only</source>
        <translation>No está en esta computadora — solo en iCloud</translation>
    </message>
    <message>
        <source>Exports mark it as not on this computer.</source>
        <translation>Las exportaciones lo marcan como no disponible en esta computadora.</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copiar</translation>
    </message>
    <message>
        <source>Copy Time</source>
        <translation>Copiar hora</translation>
    </message>
    <message>
        <source>Show %1 in the File Manager</source>
        <translation>Mostrar %1 en el gestor de archivos</translation>
    </message>
</context>
<context>
    <name>quirewell::FindBar</name>
    <message>
        <source>Find</source>
        <translation>Buscar</translation>
    </message>
    <message>
        <source>Find in this conversation</source>
        <translation>Buscar en esta conversación</translation>
    </message>
    <message>
        <source>Find Previous (%1)</source>
        <translation>Buscar anterior (%1)</translation>
    </message>
    <message>
        <source>Find Next (%1)</source>
        <translation>Buscar siguiente (%1)</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Listo</translation>
    </message>
</context>
<context>
    <name>quirewell::TranscriptView</name>
    <message>
        <source>No messages on these dates</source>
        <translation>No hay mensajes en estas fechas</translation>
    </message>
    <message>
        <source>Choose other dates with the calendar button above.</source>
        <translation>Elige otras fechas con el botón del calendario de arriba.</translation>
    </message>
</context>
<context>
    <name>quirewell::ExportSheet</name>
    <message>
        <source>PDF: what lawyers, print shops and most people want.</source>
        <translation>PDF: lo que quieren los abogados, las imprentas y casi todo el mundo.</translation>
    </message>
    <message>
        <source>HTML: a page to open in any browser, with the photos in a folder next to it.</source>
        <translation>HTML: una página que se abre en cualquier navegador, con las fotos en una carpeta a su lado.</translation>
    </message>
    <message>
        <source>CSV: a spreadsheet for a spreadsheet app such as LibreOffice Calc or Excel, one message per row, no pictures.</source>
        <translation>CSV: una hoja de cálculo para una aplicación como LibreOffice Calc o Excel, un mensaje por fila, sin imágenes.</translation>
    </message>
    <message>
        <source>Done — all %1 messages are in this %2.</source>
        <translation>Listo: los %1 mensajes están en este %2.</translation>
    </message>
    <message>
        <source>Done — %1 conversation exported.</source>
        <translation>Listo: se exportó %1 conversación.</translation>
    </message>
    <message>
        <source>Done — %1 conversations exported.</source>
        <translation>Listo: se exportaron %1 conversaciones.</translation>
    </message>
    <message>
        <source>Print it at home, take it to any print shop, or send it to family.</source>
        <translation>Imprímelo en casa, llévalo a cualquier imprenta o envíaselo a tu familia.</translation>
    </message>
    <message>
        <source>You can send it to your lawyer, print it, or keep it.</source>
        <translation>Puedes enviárselo a tu abogado, imprimirlo o guardarlo.</translation>
    </message>
    <message>
        <source>Open it in a spreadsheet app such as LibreOffice Calc or Excel.</source>
        <translation>Ábrelo en una aplicación de hojas de cálculo como LibreOffice Calc o Excel.</translation>
    </message>
    <message>
        <source>Open the page in any browser; keep its folder with it.</source>
        <translation>Abre la página en cualquier navegador; guarda su carpeta junto a ella.</translation>
    </message>
    <message>
        <source>If anyone ever asks for proof that this file wasn&apos;t changed, give them this SHA-256. You can see it again any time: File › Verify an Export…</source>
        <translation>Si alguien te pide una prueba de que este archivo no se modificó, dale este SHA-256. Puedes volver a verlo cuando quieras: Archivo › Verificar una exportación…</translation>
    </message>
    <message>
        <source>Your lawyer or a court may ask for this SHA-256: the same SHA-256 on their copy means it is exactly this file. You can see it again any time: File › Verify an Export…</source>
        <translation>Tu abogado o un tribunal pueden pedirte este SHA-256: el mismo SHA-256 en su copia significa que es exactamente este archivo. Puedes volver a verlo cuando quieras: Archivo › Verificar una exportación…</translation>
    </message>
    <message>
        <source>%1 conversation had no messages on these dates, so it has no file.</source>
        <translation>%1 conversación no tenía mensajes en estas fechas, así que no tiene archivo.</translation>
    </message>
    <message>
        <source>%1 conversations had no messages on these dates, so they have no file.</source>
        <translation>%1 conversaciones no tenían mensajes en estas fechas, así que no tienen archivo.</translation>
    </message>
    <message>
        <source>%1 page</source>
        <translation>%1 página</translation>
    </message>
    <message>
        <source>%1 pages</source>
        <translation>%1 páginas</translation>
    </message>
    <message>
        <source>Saved in %1</source>
        <translation>Guardado en %1</translation>
    </message>
    <message>
        <source>The file could not be written in that folder.</source>
        <translation>No se pudo escribir el archivo en esa carpeta.</translation>
    </message>
    <message>
        <source>There is not enough free space on that disk.</source>
        <translation>No hay espacio libre suficiente en ese disco.</translation>
    </message>
    <message>
        <source>Something that is not an earlier export is in the way at that place, so it was left alone.</source>
        <translation>En ese lugar hay algo que no es una exportación anterior, así que no se ha tocado.</translation>
    </message>
    <message>
        <source>Something that is not an earlier export is in the way at that place and could not be moved to the trash.</source>
        <translation>En ese lugar hay algo que no es una exportación anterior y no se pudo mover a la papelera.</translation>
    </message>
    <message>
        <source>No Messages history is open.</source>
        <translation>No hay ningún historial de Mensajes abierto.</translation>
    </message>
    <message>
        <source>The export could not be made.</source>
        <translation>No se pudo hacer la exportación.</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Exportar</translation>
    </message>
    <message>
        <source>Export %1 Conversations</source>
        <translation>Exportar %1 conversaciones</translation>
    </message>
    <message>
        <source>Export “%1”</source>
        <translation>Exportar “%1”</translation>
    </message>
    <message>
        <source>Format</source>
        <translation>Formato</translation>
    </message>
    <message>
        <source>Title on the cover</source>
        <translation>Título de la portada</translation>
    </message>
    <message>
        <source>To export several conversations at once, Ctrl-click them in the list.</source>
        <translation>Para exportar varias conversaciones a la vez, haz Ctrl-clic en ellas en la lista.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Choose Folder…</source>
        <translation>Elegir carpeta…</translation>
    </message>
    <message>
        <source>Export…</source>
        <translation>Exportar…</translation>
    </message>
    <message>
        <source>%1 messages</source>
        <translation>%1 mensajes</translation>
    </message>
    <message>
        <source>Your name, the time zone and the paper size are in Settings (Ctrl+,).</source>
        <translation>Tu nombre, la zona horaria y el tamaño del papel están en Configuración (Ctrl+,).</translation>
    </message>
    <message>
        <source>You appear as “%1” · times in %2 · %3 paper.</source>
        <translation>Apareces como “%1” · horas en %2 · papel %3.</translation>
    </message>
    <message>
        <source>This export will be in %1 (Settings).</source>
        <translation>Esta exportación estará en %1 (Configuración).</translation>
    </message>
    <message>
        <source>Change name, time zone or paper…</source>
        <translation>Cambiar nombre, zona horaria o papel…</translation>
    </message>
    <message>
        <source>Measuring the file…</source>
        <translation>Midiendo el archivo…</translation>
    </message>
    <message>
        <source>%1 messages · one file for each conversation</source>
        <translation>%1 mensajes · un archivo por conversación</translation>
    </message>
    <message>
        <source>%1 more</source>
        <translation>%1 más</translation>
    </message>
    <message>
        <source>Exporting…</source>
        <translation>Exportando…</translation>
    </message>
    <message>
        <source>Pages are laid out on this computer; nothing is uploaded.</source>
        <translation>Las páginas se componen en esta computadora; no se sube nada.</translation>
    </message>
    <message>
        <source>SHA-256 of this file</source>
        <translation>SHA-256 de este archivo</translation>
    </message>
    <message>
        <source>For a cover letter or a chain-of-custody note: any change to the file changes it.</source>
        <translation>Para una carta de presentación o una nota de cadena de custodia: cualquier cambio en el archivo lo cambia.</translation>
    </message>
    <message>
        <source>Show in Files</source>
        <translation>Mostrar en Archivos</translation>
    </message>
    <message>
        <source>Share…</source>
        <translation>Compartir…</translation>
    </message>
    <message>
        <source>Copy the file to paste it into mail or a folder</source>
        <translation>Copia el archivo para pegarlo en un correo o una carpeta</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Abrir</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Listo</translation>
    </message>
    <message>
        <source>The export didn't finish</source>
        <translation>La exportación no terminó</translation>
    </message>
    <message>
        <source>Check that the folder can be written to and has free space, then try again.</source>
        <translation>Comprueba que se puede escribir en la carpeta y que tiene espacio libre, y vuelve a intentarlo.</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>Try Again</source>
        <translation>Reintentar</translation>
    </message>
    <message>
        <source>%1 photos and videos inside the PDF, next to their messages.</source>
        <translation>%1 fotos y videos dentro del PDF, junto a sus mensajes.</translation>
    </message>
    <message>
        <source>%1 files listed by name.</source>
        <translation>%1 archivos, por su nombre.</translation>
    </message>
    <message>
        <source>%1 photos and files in a folder next to the page.</source>
        <translation>%1 fotos y archivos en una carpeta junto a la página.</translation>
    </message>
    <message>
        <source>Photos and files listed by name: a spreadsheet holds no pictures.</source>
        <translation>Fotos y archivos por su nombre: una hoja de cálculo no guarda imágenes.</translation>
    </message>
    <message>
        <source>A PDF can&apos;t play sound or video: voice messages are listed with their length, videos show their first frame. HTML keeps the files themselves.</source>
        <translation>Un PDF no reproduce sonido ni video: los mensajes de voz aparecen con su duración y los videos con su primer fotograma. HTML conserva los propios archivos.</translation>
    </message>
    <message>
        <source>Done — %1 message is in this %2.</source>
        <translation>Listo: este %2 contiene %1 mensaje.</translation>
    </message>
    <message>
        <source>Done — %1 and %2 are in this %3.</source>
        <translation>Listo: %1 y %2 están en este %3.</translation>
    </message>
    <message>
        <source>%1 message</source>
        <translation>%1 mensaje</translation>
    </message>
    <message>
        <source>%1 photo or video</source>
        <translation>%1 foto o video</translation>
    </message>
    <message>
        <source>%1 photos and videos</source>
        <translation>%1 fotos y videos</translation>
    </message>
    <message>
        <source>%1 message · one file for each conversation</source>
        <translation>%1 mensaje · un archivo por conversación</translation>
    </message>
    <message>
        <source>%1 photo or video inside the PDF, next to its message.</source>
        <translation>%1 foto o video dentro del PDF, junto a su mensaje.</translation>
    </message>
    <message>
        <source>%1 other file listed by name.</source>
        <translation>%1 archivo más, por su nombre.</translation>
    </message>
    <message>
        <source>%1 other files listed by name.</source>
        <translation>%1 archivos más, por su nombre.</translation>
    </message>
    <message>
        <source>%1 file listed by name.</source>
        <translation>%1 archivo, por su nombre.</translation>
    </message>
    <message>
        <source>%1 photo or file in a folder next to the page.</source>
        <translation>%1 foto o archivo en una carpeta junto a la página.</translation>
    </message>
</context>
<context>
    <name>quirewell::LayoutCard</name>
    <message>
        <source>Record</source>
        <translation>Registro</translation>
    </message>
    <message>
        <source>Book</source>
        <translation>Libro</translation>
    </message>
    <message>
        <source>Every message on its own line with its exact time, edits and unsent messages included, photos next to them. Page numbers and a fingerprint: a number that changes if any message does. For lawyers, courts and records.</source>
        <translation>Cada mensaje en su línea con su hora exacta, ediciones y mensajes con envío anulado incluidos, con las fotos al lado. Números de página y un código de integridad: un número que cambia si cambia cualquier mensaje. Para abogados, tribunales y archivos.</translation>
    </message>
    <message>
        <source>Bubbles and photos, a chapter for each month. Print it at home or take the PDF to any print shop.</source>
        <translation>Burbujas y fotos, un capítulo por mes. Imprímelo en casa o lleva el PDF a cualquier imprenta.</translation>
    </message>
</context>
<context>
    <name>quirewell::PageThumb</name>
    <message>
        <source>The first page of the export</source>
        <translation>La primera página de la exportación</translation>
    </message>
</context>
<context>
    <name>quirewell::Fact</name>
    <message>
        <source>Copy</source>
        <translation>Copiar</translation>
    </message>
</context>
<context>
    <name>quirewell::VerifySheet</name>
    <message>
        <source>Verify an Export</source>
        <translation>Verificar una exportación</translation>
    </message>
    <message>
        <source>Checking every page…</source>
        <translation>Comprobando cada página…</translation>
    </message>
    <message>
        <source>Quirewell makes the export again from the Messages on this computer and compares it, page by page.</source>
        <translation>Quirewell vuelve a hacer la exportación con los mensajes de esta computadora y la compara, página por página.</translation>
    </message>
    <message>
        <source>SHA-256 of this file</source>
        <translation>SHA-256 de este archivo</translation>
    </message>
    <message>
        <source>For a cover letter or a chain-of-custody note: any change to the file changes it.</source>
        <translation>Para una carta de presentación o una nota de cadena de custodia: cualquier cambio en el archivo lo cambia.</translation>
    </message>
    <message>
        <source>Two copies with the same SHA-256 are exactly the same file. Give this SHA-256 to anyone who asks for proof, or compare it with the one you were given.</source>
        <translation>Dos copias con el mismo SHA-256 son exactamente el mismo archivo. Da este SHA-256 a quien te pida una prueba, o compáralo con el que te dieron.</translation>
    </message>
    <message>
        <source>Verify Another…</source>
        <translation>Verificar otra…</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Listo</translation>
    </message>
</context>
<context>
    <name>quirewell::CoverState</name>
    <message>
        <source>The cover shows only the title and the dates.</source>
        <translation>La portada muestra solo el título y las fechas.</translation>
    </message>
    <message>
        <source>The cover shows the photo you chose, from %1.</source>
        <translation>La portada muestra la foto que elegiste, del %1.</translation>
    </message>
    <message>
        <source>The cover shows the newest photo of the conversation that isn't a screenshot.</source>
        <translation>La portada muestra la foto más reciente de la conversación que no sea una captura de pantalla.</translation>
    </message>
</context>
<context>
    <name>quirewell::CoverRow</name>
    <message>
        <source>Cover photo</source>
        <translation>Foto de portada</translation>
    </message>
    <message>
        <source>Change…</source>
        <translation>Cambiar…</translation>
    </message>
    <message>
        <source>Choose the cover photo</source>
        <translation>Elige la foto de portada</translation>
    </message>
</context>
<context>
    <name>quirewell::CoverTile</name>
    <message>
        <source>No photo</source>
        <translation>Sin foto</translation>
    </message>
</context>
<context>
    <name>quirewell::ExportPanel</name>
    <message>
        <source>Export Here</source>
        <translation>Exportar aquí</translation>
    </message>
    <message>
        <source>Choose a folder for %1 exports.</source>
        <translation>Elige una carpeta para %1 exportaciones.</translation>
    </message>
    <message>
        <source>PDF documents (*.pdf)</source>
        <translation>Documentos PDF (*.pdf)</translation>
    </message>
    <message>
        <source>CSV files (*.csv)</source>
        <translation>Archivos CSV (*.csv)</translation>
    </message>
    <message>
        <source>Quirewell makes a folder with the page and its files.</source>
        <translation>Quirewell crea una carpeta con la página y sus archivos.</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Exportar</translation>
    </message>
</context>
<context>
    <name>Tour</name>
    <message>
        <source>This is a made-up sample conversation. Yours will appear here after one permission at the end of the tour.</source>
        <translation>Esta es una conversación de ejemplo inventada. Las tuyas aparecerán aquí tras dar un permiso al final del recorrido.</translation>
    </message>
    <message>
        <source>This is a made-up sample conversation — yours will appear here.</source>
        <translation>Esta es una conversación de ejemplo inventada; las tuyas aparecerán aquí.</translation>
    </message>
    <message>
        <source>Book is chosen. Click Export to see its pages — nothing is saved.</source>
        <translation>El diseño Libro ya está seleccionado. Haz clic en Exportar para ver sus páginas; no se guarda nada.</translation>
    </message>
    <message>
        <source>Record is chosen. Click Export to see its pages — nothing is saved.</source>
        <translation>El diseño Registro ya está seleccionado. Haz clic en Exportar para ver sus páginas; no se guarda nada.</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Siguiente</translation>
    </message>
    <message>
        <source>Click Export at the top right to make a PDF of it.</source>
        <translation>Haz clic en Exportar, arriba a la derecha, para hacer un PDF de ella.</translation>
    </message>
    <message>
        <source>Now pick one of your own conversations and click Export.</source>
        <translation>Ahora elige una de tus conversaciones y haz clic en Exportar.</translation>
    </message>
    <message>
        <source>Got it</source>
        <translation>Entendido</translation>
    </message>
    <message>
        <source>To see your own messages, follow the three steps below.</source>
        <translation>Para ver tus propios mensajes, sigue los tres pasos de abajo.</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 de %2</translation>
    </message>
    <message>
        <source>Skip Tour</source>
        <translation>Saltar recorrido</translation>
    </message>
    <message>
        <source>Page %1</source>
        <translation>Página %1</translation>
    </message>
    <message>
        <source>The pages couldn&apos;t be made.</source>
        <translation>No se pudieron crear las páginas.</translation>
    </message>
    <message>
        <source>Book</source>
        <translation>Libro</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>Registro</translation>
    </message>
    <message>
        <source>%1 pages · the first %2 shown here · scroll sideways</source>
        <translation>%1 páginas · aquí se ven las %2 primeras · desplázate de lado</translation>
    </message>
    <message>
        <source>%1 pages · scroll sideways to see them all</source>
        <translation>%1 páginas · desplázate de lado para verlas todas</translation>
    </message>
    <message>
        <source>Your Book: bubbles and photos, page by page, as it prints.</source>
        <translation>Tu Libro: burbujas y fotos, página a página, tal como se imprime.</translation>
    </message>
    <message>
        <source>The Record: every message with its exact time, for lawyers and courts.</source>
        <translation>El Registro: cada mensaje con su hora exacta, para abogados y tribunales.</translation>
    </message>
</context>
</TS>
