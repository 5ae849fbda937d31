<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR">
<context>
    <name>AppModel</name>
    <message>
        <source>“%1” is in the way and could not be moved to the Trash.</source>
        <translation>“%1” ocupa esse lugar e não foi possível movê-lo para a lixeira.</translation>
    </message>
</context>
<context>
    <name>ConversationRow</name>
    <message>
        <source>Yesterday</source>
        <translation>Ontem</translation>
    </message>
</context>
<context>
    <name>RangeChoice</name>
    <message>
        <source>All Time</source>
        <translation>Tudo</translation>
    </message>
    <message>
        <source>Last 30 Days</source>
        <translation>Últimos 30 dias</translation>
    </message>
    <message>
        <source>Last 3 Months</source>
        <translation>Últimos 3 meses</translation>
    </message>
    <message>
        <source>This Year</source>
        <translation>Este ano</translation>
    </message>
    <message>
        <source>Last Year</source>
        <translation>Ano passado</translation>
    </message>
    <message>
        <source>Custom Dates…</source>
        <translation>Datas personalizadas…</translation>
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
        <translation>O Quirewell não conseguiu se reabrir. Encerre-o e abra-o de novo.</translation>
    </message>
</context>
<context>
    <name>ThreadFind</name>
    <message>
        <source>Not found</source>
        <translation>Não encontrado</translation>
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
        <translation>mais %1</translation>
    </message>
    <message>
        <source>With %1</source>
        <translation>Com %1</translation>
    </message>
    <message>
        <source>%1 message</source>
        <translation>%1 mensagem</translation>
    </message>
    <message>
        <source>%1 messages</source>
        <translation>%1 mensagens</translation>
    </message>
    <message>
        <source>%1 attachment</source>
        <translation>%1 anexo</translation>
    </message>
    <message>
        <source>%1 attachments</source>
        <translation>%1 anexos</translation>
    </message>
</context>
<context>
    <name>Verification</name>
    <message>
        <source>Choose a PDF exported by Quirewell to check it against the messages on this computer.</source>
        <translation>Escolha um PDF exportado pelo Quirewell para conferi-lo com as mensagens deste computador.</translation>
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
        <translation>Permita que o Quirewell leia suas mensagens</translation>
    </message>
    <message>
        <source>Quirewell needs to read the Messages folder: it&apos;s the only way an app can read the Messages history. Quirewell opens only your messages, and your contacts to show names instead of phone numbers, and only to read them — it can&apos;t change or delete anything. Your messages and contacts never leave this computer, and there&apos;s no account.</source>
        <translation>O Quirewell precisa ler a pasta Messages: é o único jeito de um app ler o histórico do Mensagens. O Quirewell abre só as suas mensagens, e seus contatos para mostrar nomes em vez de números de telefone, e só para lê-los — ele não pode alterar nem apagar nada. Suas mensagens e contatos nunca saem deste computador, e não há conta.</translation>
    </message>
    <message>
        <source>Open the folder that holds **chat.db**.</source>
        <translation>Abra a pasta que contém o **chat.db**.</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>Abrir pasta</translation>
    </message>
    <message>
        <source>Make the **Messages** folder and its files readable for your user.</source>
        <translation>Torne a pasta **Messages** e seus arquivos legíveis para o seu usuário.</translation>
    </message>
    <message>
        <source>If they belong to another user, copy the folder or change its owner; this may ask for your password. That&apos;s normal.</source>
        <translation>Se pertencerem a outro usuário, copie a pasta ou mude o dono dela; isso pode pedir sua senha. É normal.</translation>
    </message>
    <message>
        <source>If Quirewell doesn&apos;t go on after that, click **Quit &amp; Reopen** below: it opens again with your messages.</source>
        <translation>Se o Quirewell não continuar depois disso, clique em **Sair e reabrir** abaixo: ele abre de novo com suas mensagens.</translation>
    </message>
    <message>
        <source>Come back here — Quirewell goes on by itself.</source>
        <translation>Volte aqui — o Quirewell continua sozinho.</translation>
    </message>
    <message>
        <source>Quit &amp; Reopen</source>
        <translation>Sair e reabrir</translation>
    </message>
    <message>
        <source>If Quirewell doesn&apos;t go on after you made the folder readable</source>
        <translation>Se o Quirewell não continuar depois que você tornou a pasta legível</translation>
    </message>
    <message>
        <source>See how it works on a sample first</source>
        <translation>Veja antes como funciona com um exemplo</translation>
    </message>
</context>
<context>
    <name>quirewell::AppDelegate</name>
    <message>
        <source>This is a development build</source>
        <translation>Esta é uma versão de desenvolvimento</translation>
    </message>
    <message>
        <source>Updates come with the release from %1.</source>
        <translation>As atualizações vêm com a versão publicada em %1.</translation>
    </message>
    <message>
        <source>Updates come with the package Quirewell was installed from</source>
        <translation>As atualizações vêm com o pacote de onde o Quirewell foi instalado</translation>
    </message>
    <message>
        <source>Update Quirewell the way you installed it, for example with your system&apos;s package manager.</source>
        <translation>Atualize o Quirewell do jeito que você o instalou, por exemplo com o gerenciador de pacotes do sistema.</translation>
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
        <translation>Arquivo</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Editar</translation>
    </message>
    <message>
        <source>Dates</source>
        <translation>Datas</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Ajuda</translation>
    </message>
    <message>
        <source>About Quirewell</source>
        <translation>Sobre o Quirewell</translation>
    </message>
    <message>
        <source>Check for Updates…</source>
        <translation>Procurar atualizações…</translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation>Ajustes…</translation>
    </message>
    <message>
        <source>Quit Quirewell</source>
        <translation>Encerrar o Quirewell</translation>
    </message>
    <message>
        <source>Export…</source>
        <translation>Exportar…</translation>
    </message>
    <message>
        <source>Verify an Export…</source>
        <translation>Verificar uma exportação…</translation>
    </message>
    <message>
        <source>Reload Messages</source>
        <translation>Recarregar mensagens</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fechar</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Desfazer</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Refazer</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>Recortar</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copiar</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Colar</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Selecionar tudo</translation>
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
        <translation>Buscar próximo</translation>
    </message>
    <message>
        <source>Find Previous</source>
        <translation>Buscar anterior</translation>
    </message>
    <message>
        <source>Search All Messages</source>
        <translation>Buscar em todas as mensagens</translation>
    </message>
    <message>
        <source>Quirewell Help</source>
        <translation>Ajuda do Quirewell</translation>
    </message>
    <message>
        <source>Quirewell Tour</source>
        <translation>Tour do Quirewell</translation>
    </message>
    <message>
        <source>Contact Support…</source>
        <translation>Falar com o suporte…</translation>
    </message>
    <message>
        <source>Privacy</source>
        <translation>Privacidade</translation>
    </message>
    <message>
        <source>Export %1 Conversations…</source>
        <translation>Exportar %1 conversas…</translation>
    </message>
</context>
<context>
    <name>quirewell::BatchView</name>
    <message>
        <source>One file for each conversation, in a folder you choose. %1-click a conversation to add or remove it.</source>
        <translation>Um arquivo para cada conversa, numa pasta que você escolher. %1-clique numa conversa para incluí-la ou tirá-la.</translation>
    </message>
    <message>
        <source>%1 more</source>
        <translation>mais %1</translation>
    </message>
    <message>
        <source>%1 messages · %2</source>
        <translation>%1 mensagens · %2</translation>
    </message>
    <message>
        <source>%1 conversations</source>
        <translation>%1 conversas</translation>
    </message>
    <message>
        <source>Export %1 Conversations…</source>
        <translation>Exportar %1 conversas…</translation>
    </message>
    <message>
        <source>%1 message · %2</source>
        <translation>%1 mensagem · %2</translation>
    </message>
</context>
<context>
    <name>quirewell::ConversationDelegate</name>
    <message>
        <source>%1 message</source>
        <translation>%1 mensagem</translation>
    </message>
    <message>
        <source>%1 messages</source>
        <translation>%1 mensagens</translation>
    </message>
    <message>
        <source>%1 matching messages · %2</source>
        <translation>%1 mensagens correspondentes · %2</translation>
    </message>
</context>
<context>
    <name>quirewell::ConversationList</name>
    <message>
        <source>Conversations</source>
        <translation>Conversas</translation>
    </message>
    <message>
        <source>Messages</source>
        <translation>Mensagens</translation>
    </message>
    <message>
        <source>Searching all messages…</source>
        <translation>Buscando em todas as mensagens…</translation>
    </message>
</context>
<context>
    <name>quirewell::CrashReportSwitch</name>
    <message>
        <source>Help improve Quirewell</source>
        <translation>Ajude a melhorar o Quirewell</translation>
    </message>
    <message>
        <source>If Quirewell quits unexpectedly after you turn this on, it sends us an anonymous report of what went wrong. It never includes your messages, contacts, names or files.</source>
        <translation>Se o Quirewell fechar inesperadamente depois que você ativar esta opção, ele nos envia um relatório anônimo do que deu errado. Nunca inclui suas mensagens, contatos, nomes ou arquivos.</translation>
    </message>
    <message>
        <source>The report has the versions of Quirewell and of the system, the kind of processor (such as “x86_64”) and where in Quirewell’s code it failed. It goes to %1 and is kept for 90 days.</source>
        <translation>O relatório contém as versões do Quirewell e do sistema, o tipo de processador (como “x86_64”) e o ponto do código do Quirewell onde a falha ocorreu. Ele vai para %1 e é guardado por 90 dias.</translation>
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
        <translation>Exportar como PDF, HTML ou CSV (%1)</translation>
    </message>
    <message>
        <source>Choose a conversation</source>
        <translation>Escolha uma conversa</translation>
    </message>
    <message>
        <source>Pick someone on the left to see your messages and export them.</source>
        <translation>Escolha alguém à esquerda para ver suas mensagens e exportá-las.</translation>
    </message>
    <message>
        <source>To check a PDF later, drop it here or choose File › Verify an Export….</source>
        <translation>Para conferir um PDF depois, solte-o aqui ou escolha Arquivo › Verificar uma exportação….</translation>
    </message>
    <message>
        <source>%1 Conversations</source>
        <translation>%1 conversas</translation>
    </message>
</context>
<context>
    <name>quirewell::FailureView</name>
    <message>
        <source>Quirewell can&apos;t read the Messages history</source>
        <translation>O Quirewell não consegue ler o histórico do Mensagens</translation>
    </message>
    <message>
        <source>This can happen after a macOS update changes how Messages keeps its history. Write to us and we&apos;ll fix it; copy the details into your message.</source>
        <translation>Isso pode acontecer depois que uma atualização do macOS muda como o Mensagens guarda o histórico. Escreva para nós e vamos corrigir; copie os detalhes na sua mensagem.</translation>
    </message>
    <message>
        <source>The file isn&apos;t a Messages history Quirewell knows: %1</source>
        <translation>O arquivo não é um histórico do Mensagens que o Quirewell conheça: %1</translation>
    </message>
    <message>
        <source>Try Again</source>
        <translation>Tentar de novo</translation>
    </message>
    <message>
        <source>Copy Details</source>
        <translation>Copiar detalhes</translation>
    </message>
    <message>
        <source>Contact Support…</source>
        <translation>Falar com o suporte…</translation>
    </message>
</context>
<context>
    <name>quirewell::HistoryFooter</name>
    <message>
        <source>Missing some?</source>
        <translation>Faltando alguma?</translation>
    </message>
    <message>
        <source>On this computer since %1</source>
        <translation>Neste computador desde %1</translation>
    </message>
</context>
<context>
    <name>quirewell::LoadingView</name>
    <message>
        <source>Reading your messages on this computer…</source>
        <translation>Lendo suas mensagens neste computador…</translation>
    </message>
</context>
<context>
    <name>quirewell::MissingMessagesHelp</name>
    <message>
        <source>Older messages missing?</source>
        <translation>Faltam mensagens antigas?</translation>
    </message>
    <message>
        <source>Quirewell shows the messages this computer has. It reads them from Library/Messages in your home folder; a Messages folder copied from a Mac works unchanged there, so copy it again from a Mac that has the rest.</source>
        <translation>O Quirewell mostra as mensagens que este computador tem. Ele as lê de Library/Messages na sua pasta pessoal; uma pasta Messages copiada de um Mac funciona ali sem mudanças, então copie-a de novo de um Mac que tenha o resto.</translation>
    </message>
    <message>
        <source>On that Mac, also check Messages › Settings › General › Keep messages: choose Forever, or Messages deletes older ones.</source>
        <translation>Nesse Mac, confira também Mensagens › Ajustes › Geral › Manter mensagens: escolha Para Sempre, ou o Mensagens apaga as antigas.</translation>
    </message>
    <message>
        <source>Then come back and choose File › Reload Messages (%1).</source>
        <translation>Depois volte e escolha Arquivo › Recarregar mensagens (%1).</translation>
    </message>
</context>
<context>
    <name>quirewell::MissingView</name>
    <message>
        <source>No messages on this computer yet</source>
        <translation>Ainda não há mensagens neste computador</translation>
    </message>
    <message>
        <source>Quirewell reads the Messages history from Library/Messages in your home folder. A Messages folder copied from a Mac works unchanged there: copy it into ~/Library/Messages, then come back.</source>
        <translation>O Quirewell lê o histórico do Mensagens de Library/Messages na sua pasta pessoal. Uma pasta Messages copiada de um Mac funciona ali sem mudanças: copie-a para ~/Library/Messages e volte.</translation>
    </message>
    <message>
        <source>A long history can take a while to copy. When it&apos;s done, press Try Again.</source>
        <translation>Um histórico longo pode demorar para copiar. Quando terminar, clique em Tentar de novo.</translation>
    </message>
    <message>
        <source>Try Again</source>
        <translation>Tentar de novo</translation>
    </message>
</context>
<context>
    <name>quirewell::QuirewellApp</name>
    <message>
        <source>About Quirewell</source>
        <translation>Sobre o Quirewell</translation>
    </message>
</context>
<context>
    <name>quirewell::RangeMenu</name>
    <message>
        <source>Which dates to show and export</source>
        <translation>Quais datas mostrar e exportar</translation>
    </message>
    <message>
        <source>Dates: %1</source>
        <translation>Datas: %1</translation>
    </message>
    <message>
        <source>Show messages</source>
        <translation>Mostrar mensagens</translation>
    </message>
    <message>
        <source>From</source>
        <translation>De</translation>
    </message>
    <message>
        <source>To</source>
        <translation>Até</translation>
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
        <translation>Tentar de novo</translation>
    </message>
    <message>
        <source>Quirewell couldn&apos;t reload the messages; this list is from before. %1</source>
        <translation>O Quirewell não conseguiu recarregar as mensagens; esta lista é a de antes. %1</translation>
    </message>
</context>
<context>
    <name>quirewell::ContactsBanner</name>
    <message>
        <source>Quirewell couldn&apos;t read your contacts, so some people show as phone numbers or e-mail addresses instead of names.</source>
        <translation>O Quirewell não conseguiu ler seus contatos, por isso algumas pessoas aparecem com o número de telefone ou o e-mail em vez do nome.</translation>
    </message>
</context>
<context>
    <name>quirewell::ShortHistoryBanner</name>
    <message>
        <source>Missing older ones?</source>
        <translation>Faltam as antigas?</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Ocultar</translation>
    </message>
    <message>
        <source>This computer has messages only since %1.</source>
        <translation>Este computador só tem mensagens desde %1.</translation>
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
        <translation>Confira a ortografia ou tente uma nova busca.</translation>
    </message>
    <message>
        <source>No Results for “%1”</source>
        <translation>Nenhum resultado para “%1”</translation>
    </message>
</context>
<context>
    <name>quirewell::SettingsWindow</name>
    <message>
        <source>Quirewell Settings</source>
        <translation>Ajustes do Quirewell</translation>
    </message>
    <message>
        <source>Your name in exports</source>
        <translation>Seu nome nas exportações</translation>
    </message>
    <message>
        <source>How your own messages are signed in exports. Empty: the name of this computer’s account.</source>
        <translation>Como suas próprias mensagens são assinadas nas exportações. Vazio: o nome da conta deste computador.</translation>
    </message>
    <message>
        <source>You</source>
        <translation>Você</translation>
    </message>
    <message>
        <source>Times shown in</source>
        <translation>Horários em</translation>
    </message>
    <message>
        <source>Exports state the time zone on their first page.</source>
        <translation>As exportações informam o fuso horário na primeira página.</translation>
    </message>
    <message>
        <source>Paper</source>
        <translation>Papel</translation>
    </message>
    <message>
        <source>Language of exports</source>
        <translation>Idioma das exportações</translation>
    </message>
    <message>
        <source>PDFs, HTML and CSV are written in this language. Verify reads the language inside each export, so it checks any of them.</source>
        <translation>PDFs, HTML e CSV são escritos neste idioma. Verificar lê o idioma de cada exportação, então confere qualquer uma delas.</translation>
    </message>
    <message>
        <source>Privacy</source>
        <translation>Privacidade</translation>
    </message>
    <message>
        <source>Quirewell reads the Messages history read-only and keeps nothing. No account, no tracking; your messages never leave this computer. It goes online only to send a crash report if you turn that on below. This version never checks for updates.</source>
        <translation>O Quirewell lê o histórico do Mensagens somente para leitura e não guarda nada. Sem conta, sem rastreamento; suas mensagens nunca saem deste computador. Ele só se conecta à internet para enviar um relatório de falhas se você ativar isso abaixo. Esta versão nunca procura atualizações.</translation>
    </message>
    <message>
        <source>US Letter</source>
        <translation>Carta EUA</translation>
    </message>
    <message>
        <source>Automatic (%1)</source>
        <translation>Automático (%1)</translation>
    </message>
    <message>
        <source>Quirewell’s language (%1)</source>
        <translation>Idioma do Quirewell (%1)</translation>
    </message>
</context>
<context>
    <name>quirewell::ZonePicker</name>
    <message>
        <source>This computer’s time zone (%1)</source>
        <translation>Fuso horário deste computador (%1)</translation>
    </message>
</context>
<context>
    <name>quirewell::ZoneList</name>
    <message>
        <source>No time zone found</source>
        <translation>Nenhum fuso horário encontrado</translation>
    </message>
</context>
<context>
    <name>quirewell::ZoneSearchField</name>
    <message>
        <source>City, country or time zone</source>
        <translation>Cidade, país ou fuso horário</translation>
    </message>
</context>
<context>
    <name>Transcript</name>
    <message>
        <source>You unsent a message</source>
        <translation>Você cancelou o envio de uma mensagem</translation>
    </message>
    <message>
        <source>%1 unsent a message</source>
        <translation>%1 cancelou o envio de uma mensagem</translation>
    </message>
    <message>
        <source>Messages doesn&apos;t keep the text of an unsent message. Exports show that it was unsent, by whom and when.</source>
        <translation>O Mensagens não guarda o texto de uma mensagem com envio cancelado. As exportações mostram que foi cancelada, por quem e quando.</translation>
    </message>
    <message>
        <source>Edited</source>
        <translation>Editada</translation>
    </message>
    <message>
        <source>Sent with %1</source>
        <translation>Enviada com %1</translation>
    </message>
    <message>
        <source>Before: %1. The Record PDF prints the earlier text too.</source>
        <translation>Antes: %1. O PDF Registro também imprime o texto anterior.</translation>
    </message>
    <message>
        <source>Edited. Messages didn't keep the earlier text.</source>
        <translation>Editada. O Mensagens não guardou o texto anterior.</translation>
    </message>
    <message>
        <source>Reply to %1</source>
        <translation>Resposta a %1</translation>
    </message>
    <message>
        <source>A reply to this earlier message from %1</source>
        <translation>Uma resposta a esta mensagem anterior de %1</translation>
    </message>
    <message>
        <source>%1 · %2 — double-click to open</source>
        <translation>%1 · %2 — clique duas vezes para abrir</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>Vídeo</translation>
    </message>
    <message>
        <source>Audio message</source>
        <translation>Mensagem de áudio</translation>
    </message>
    <message>
        <source>Not on this computer — in iCloud only</source>
        <translation>Não está neste computador — só no iCloud</translation>
    </message>
    <message>
        <source>Exports mark it as not on this computer.</source>
        <translation>As exportações o marcam como não disponível neste computador.</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copiar</translation>
    </message>
    <message>
        <source>Copy Time</source>
        <translation>Copiar horário</translation>
    </message>
    <message>
        <source>Show %1 in the File Manager</source>
        <translation>Mostrar %1 no gerenciador de arquivos</translation>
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
        <translation>Buscar nesta conversa</translation>
    </message>
    <message>
        <source>Find Previous (%1)</source>
        <translation>Buscar anterior (%1)</translation>
    </message>
    <message>
        <source>Find Next (%1)</source>
        <translation>Buscar próximo (%1)</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>quirewell::TranscriptView</name>
    <message>
        <source>No messages on these dates</source>
        <translation>Não há mensagens nestas datas</translation>
    </message>
    <message>
        <source>Choose other dates with the calendar button above.</source>
        <translation>Escolha outras datas com o botão de calendário acima.</translation>
    </message>
</context>
<context>
    <name>quirewell::ExportSheet</name>
    <message>
        <source>PDF: what lawyers, print shops and most people want.</source>
        <translation>PDF: o que advogados, gráficas e quase todo mundo querem.</translation>
    </message>
    <message>
        <source>HTML: a page to open in any browser, with the photos in a folder next to it.</source>
        <translation>HTML: uma página para abrir em qualquer navegador, com as fotos numa pasta ao lado.</translation>
    </message>
    <message>
        <source>CSV: a spreadsheet for a spreadsheet app such as LibreOffice Calc or Excel, one message per row, no pictures.</source>
        <translation>CSV: uma planilha para um app como LibreOffice Calc ou Excel, uma mensagem por linha, sem imagens.</translation>
    </message>
    <message>
        <source>Done — all %1 messages are in this %2.</source>
        <translation>Pronto: todas as %1 mensagens estão neste %2.</translation>
    </message>
    <message>
        <source>Done — %1 conversation exported.</source>
        <translation>Pronto: %1 conversa exportada.</translation>
    </message>
    <message>
        <source>Done — %1 conversations exported.</source>
        <translation>Pronto: %1 conversas exportadas.</translation>
    </message>
    <message>
        <source>Print it at home, take it to any print shop, or send it to family.</source>
        <translation>Imprima em casa, leve a qualquer gráfica ou envie para a família.</translation>
    </message>
    <message>
        <source>You can send it to your lawyer, print it, or keep it.</source>
        <translation>Você pode enviar ao seu advogado, imprimir ou guardar.</translation>
    </message>
    <message>
        <source>Open it in a spreadsheet app such as LibreOffice Calc or Excel.</source>
        <translation>Abra num app de planilhas como LibreOffice Calc ou Excel.</translation>
    </message>
    <message>
        <source>Open the page in any browser; keep its folder with it.</source>
        <translation>Abra a página em qualquer navegador; mantenha a pasta junto com ela.</translation>
    </message>
    <message>
        <source>If anyone ever asks for proof that this file wasn&apos;t changed, give them this SHA-256. You can see it again any time: File › Verify an Export…</source>
        <translation>Se alguém pedir uma prova de que este arquivo não foi alterado, entregue este SHA-256. Você pode vê-lo de novo quando quiser: Arquivo › Verificar uma exportação…</translation>
    </message>
    <message>
        <source>Your lawyer or a court may ask for this SHA-256: the same SHA-256 on their copy means it is exactly this file. You can see it again any time: File › Verify an Export…</source>
        <translation>Seu advogado ou um tribunal pode pedir este SHA-256: o mesmo SHA-256 na cópia deles significa que é exatamente este arquivo. Você pode vê-lo de novo quando quiser: Arquivo › Verificar uma exportação…</translation>
    </message>
    <message>
        <source>%1 conversation had no messages on these dates, so it has no file.</source>
        <translation>%1 conversa não tinha mensagens nestas datas, por isso não tem arquivo.</translation>
    </message>
    <message>
        <source>%1 conversations had no messages on these dates, so they have no file.</source>
        <translation>%1 conversas não tinham mensagens nestas datas, por isso não têm arquivo.</translation>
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
        <translation>Salvo em %1</translation>
    </message>
    <message>
        <source>The file could not be written in that folder.</source>
        <translation>Não foi possível gravar o arquivo nessa pasta.</translation>
    </message>
    <message>
        <source>There is not enough free space on that disk.</source>
        <translation>Não há espaço livre suficiente nesse disco.</translation>
    </message>
    <message>
        <source>Something that is not an earlier export is in the way at that place, so it was left alone.</source>
        <translation>Nesse lugar há algo que não é uma exportação anterior, por isso não foi mexido.</translation>
    </message>
    <message>
        <source>Something that is not an earlier export is in the way at that place and could not be moved to the trash.</source>
        <translation>Nesse lugar há algo que não é uma exportação anterior e não foi possível movê-lo para a lixeira.</translation>
    </message>
    <message>
        <source>No Messages history is open.</source>
        <translation>Nenhum histórico do Mensagens está aberto.</translation>
    </message>
    <message>
        <source>The export could not be made.</source>
        <translation>Não foi possível fazer a exportação.</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Exportar</translation>
    </message>
    <message>
        <source>Export %1 Conversations</source>
        <translation>Exportar %1 conversas</translation>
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
        <translation>Título na capa</translation>
    </message>
    <message>
        <source>To export several conversations at once, Ctrl-click them in the list.</source>
        <translation>Para exportar várias conversas de uma vez, clique nelas com Ctrl na lista.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Choose Folder…</source>
        <translation>Escolher pasta…</translation>
    </message>
    <message>
        <source>Export…</source>
        <translation>Exportar…</translation>
    </message>
    <message>
        <source>%1 messages</source>
        <translation>%1 mensagens</translation>
    </message>
    <message>
        <source>Your name, the time zone and the paper size are in Settings (Ctrl+,).</source>
        <translation>Seu nome, o fuso horário e o tamanho do papel ficam nos Ajustes (Ctrl+,).</translation>
    </message>
    <message>
        <source>You appear as “%1” · times in %2 · %3 paper.</source>
        <translation>Você aparece como “%1” · horários em %2 · papel %3.</translation>
    </message>
    <message>
        <source>This export will be in %1 (Settings).</source>
        <translation>Esta exportação será em %1 (Ajustes).</translation>
    </message>
    <message>
        <source>Change name, time zone or paper…</source>
        <translation>Alterar nome, fuso horário ou papel…</translation>
    </message>
    <message>
        <source>Measuring the file…</source>
        <translation>Medindo o arquivo…</translation>
    </message>
    <message>
        <source>%1 messages · one file for each conversation</source>
        <translation>%1 mensagens · um arquivo para cada conversa</translation>
    </message>
    <message>
        <source>%1 more</source>
        <translation>mais %1</translation>
    </message>
    <message>
        <source>Exporting…</source>
        <translation>Exportando…</translation>
    </message>
    <message>
        <source>Pages are laid out on this computer; nothing is uploaded.</source>
        <translation>As páginas são montadas neste computador; nada é enviado.</translation>
    </message>
    <message>
        <source>SHA-256 of this file</source>
        <translation>SHA-256 deste arquivo</translation>
    </message>
    <message>
        <source>For a cover letter or a chain-of-custody note: any change to the file changes it.</source>
        <translation>Para uma carta de apresentação ou uma nota de cadeia de custódia: qualquer mudança no arquivo o altera.</translation>
    </message>
    <message>
        <source>Show in Files</source>
        <translation>Mostrar em Arquivos</translation>
    </message>
    <message>
        <source>Share…</source>
        <translation>Compartilhar…</translation>
    </message>
    <message>
        <source>Copy the file to paste it into mail or a folder</source>
        <translation>Copie o arquivo para colá-lo num e-mail ou numa pasta</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Abrir</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>The export didn't finish</source>
        <translation>A exportação não terminou</translation>
    </message>
    <message>
        <source>Check that the folder can be written to and has free space, then try again.</source>
        <translation>Verifique se a pasta permite gravação e tem espaço livre e tente de novo.</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fechar</translation>
    </message>
    <message>
        <source>Try Again</source>
        <translation>Tentar de novo</translation>
    </message>
    <message>
        <source>%1 photos and videos inside the PDF, next to their messages.</source>
        <translation>%1 fotos e vídeos dentro do PDF, ao lado das mensagens.</translation>
    </message>
    <message>
        <source>%1 files listed by name.</source>
        <translation>%1 arquivos listados pelo nome.</translation>
    </message>
    <message>
        <source>%1 photos and files in a folder next to the page.</source>
        <translation>%1 fotos e arquivos numa pasta ao lado da página.</translation>
    </message>
    <message>
        <source>Photos and files listed by name: a spreadsheet holds no pictures.</source>
        <translation>Fotos e arquivos listados pelo nome: uma planilha não guarda imagens.</translation>
    </message>
    <message>
        <source>A PDF can&apos;t play sound or video: voice messages are listed with their length, videos show their first frame. HTML keeps the files themselves.</source>
        <translation>Um PDF não toca som nem vídeo: mensagens de voz aparecem com a duração e vídeos com o primeiro quadro. O HTML guarda os próprios arquivos.</translation>
    </message>
    <message>
        <source>Done — %1 message is in this %2.</source>
        <translation>Pronto: este %2 contém %1 mensagem.</translation>
    </message>
    <message>
        <source>Done — %1 and %2 are in this %3.</source>
        <translation>Pronto: %1 e %2 estão neste %3.</translation>
    </message>
    <message>
        <source>%1 message</source>
        <translation>%1 mensagem</translation>
    </message>
    <message>
        <source>%1 photo or video</source>
        <translation>%1 foto ou vídeo</translation>
    </message>
    <message>
        <source>%1 photos and videos</source>
        <translation>%1 fotos e vídeos</translation>
    </message>
    <message>
        <source>%1 message · one file for each conversation</source>
        <translation>%1 mensagem · um arquivo para cada conversa</translation>
    </message>
    <message>
        <source>%1 photo or video inside the PDF, next to its message.</source>
        <translation>%1 foto ou vídeo dentro do PDF, ao lado da mensagem.</translation>
    </message>
    <message>
        <source>%1 other file listed by name.</source>
        <translation>%1 outro arquivo listado pelo nome.</translation>
    </message>
    <message>
        <source>%1 other files listed by name.</source>
        <translation>%1 outros arquivos listados pelo nome.</translation>
    </message>
    <message>
        <source>%1 file listed by name.</source>
        <translation>%1 arquivo listado pelo nome.</translation>
    </message>
    <message>
        <source>%1 photo or file in a folder next to the page.</source>
        <translation>%1 foto ou arquivo numa pasta ao lado da página.</translation>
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
        <translation>Livro</translation>
    </message>
    <message>
        <source>Every message on its own line with its exact time, edits and unsent messages included, photos next to them. Page numbers and a fingerprint: a number that changes if any message does. For lawyers, courts and records.</source>
        <translation>Cada mensagem em sua linha com o horário exato, edições e mensagens com envio cancelado incluídas, fotos ao lado. Números de página e um código de integridade: um número que muda se qualquer mensagem mudar. Para advogados, tribunais e registros.</translation>
    </message>
    <message>
        <source>Bubbles and photos, a chapter for each month. Print it at home or take the PDF to any print shop.</source>
        <translation>Balões e fotos, um capítulo por mês. Imprima em casa ou leve o PDF a qualquer gráfica.</translation>
    </message>
</context>
<context>
    <name>quirewell::PageThumb</name>
    <message>
        <source>The first page of the export</source>
        <translation>A primeira página da exportação</translation>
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
        <translation>Verificar uma exportação</translation>
    </message>
    <message>
        <source>Checking every page…</source>
        <translation>Conferindo cada página…</translation>
    </message>
    <message>
        <source>Quirewell makes the export again from the Messages on this computer and compares it, page by page.</source>
        <translation>O Quirewell refaz a exportação a partir das Mensagens deste computador e compara, página por página.</translation>
    </message>
    <message>
        <source>SHA-256 of this file</source>
        <translation>SHA-256 deste arquivo</translation>
    </message>
    <message>
        <source>For a cover letter or a chain-of-custody note: any change to the file changes it.</source>
        <translation>Para uma carta de apresentação ou uma nota de cadeia de custódia: qualquer mudança no arquivo o altera.</translation>
    </message>
    <message>
        <source>Two copies with the same SHA-256 are exactly the same file. Give this SHA-256 to anyone who asks for proof, or compare it with the one you were given.</source>
        <translation>Duas cópias com o mesmo SHA-256 são exatamente o mesmo arquivo. Entregue este SHA-256 a quem pedir uma prova, ou compare com o que você recebeu.</translation>
    </message>
    <message>
        <source>Verify Another…</source>
        <translation>Verificar outra…</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>quirewell::CoverState</name>
    <message>
        <source>The cover shows only the title and the dates.</source>
        <translation>A capa mostra apenas o título e as datas.</translation>
    </message>
    <message>
        <source>The cover shows the photo you chose, from %1.</source>
        <translation>A capa mostra a foto que você escolheu, de %1.</translation>
    </message>
    <message>
        <source>The cover shows the newest photo of the conversation that isn't a screenshot.</source>
        <translation>A capa mostra a foto mais recente da conversa que não seja uma captura de tela.</translation>
    </message>
</context>
<context>
    <name>quirewell::CoverRow</name>
    <message>
        <source>Cover photo</source>
        <translation>Foto da capa</translation>
    </message>
    <message>
        <source>Change…</source>
        <translation>Alterar…</translation>
    </message>
    <message>
        <source>Choose the cover photo</source>
        <translation>Escolha a foto da capa</translation>
    </message>
</context>
<context>
    <name>quirewell::CoverTile</name>
    <message>
        <source>No photo</source>
        <translation>Sem foto</translation>
    </message>
</context>
<context>
    <name>quirewell::ExportPanel</name>
    <message>
        <source>Export Here</source>
        <translation>Exportar aqui</translation>
    </message>
    <message>
        <source>Choose a folder for %1 exports.</source>
        <translation>Escolha uma pasta para %1 exportações.</translation>
    </message>
    <message>
        <source>PDF documents (*.pdf)</source>
        <translation>Documentos PDF (*.pdf)</translation>
    </message>
    <message>
        <source>CSV files (*.csv)</source>
        <translation>Arquivos CSV (*.csv)</translation>
    </message>
    <message>
        <source>Quirewell makes a folder with the page and its files.</source>
        <translation>O Quirewell cria uma pasta com a página e seus arquivos.</translation>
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
        <translation>Esta é uma conversa de exemplo inventada. As suas vão aparecer aqui depois de uma permissão no fim do tour.</translation>
    </message>
    <message>
        <source>This is a made-up sample conversation — yours will appear here.</source>
        <translation>Esta é uma conversa de exemplo inventada — as suas vão aparecer aqui.</translation>
    </message>
    <message>
        <source>Book is chosen. Click Export to see its pages — nothing is saved.</source>
        <translation>O layout Livro já está selecionado. Clique em Exportar para ver as páginas — nada é salvo.</translation>
    </message>
    <message>
        <source>Record is chosen. Click Export to see its pages — nothing is saved.</source>
        <translation>O layout Registro já está selecionado. Clique em Exportar para ver as páginas — nada é salvo.</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Próximo</translation>
    </message>
    <message>
        <source>Click Export at the top right to make a PDF of it.</source>
        <translation>Clique em Exportar, no canto superior direito, para fazer um PDF dela.</translation>
    </message>
    <message>
        <source>Now pick one of your own conversations and click Export.</source>
        <translation>Agora escolha uma das suas conversas e clique em Exportar.</translation>
    </message>
    <message>
        <source>Got it</source>
        <translation>Entendi</translation>
    </message>
    <message>
        <source>To see your own messages, follow the three steps below.</source>
        <translation>Para ver suas próprias mensagens, siga os três passos abaixo.</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 de %2</translation>
    </message>
    <message>
        <source>Skip Tour</source>
        <translation>Pular tour</translation>
    </message>
    <message>
        <source>Page %1</source>
        <translation>Página %1</translation>
    </message>
    <message>
        <source>The pages couldn&apos;t be made.</source>
        <translation>Não foi possível criar as páginas.</translation>
    </message>
    <message>
        <source>Book</source>
        <translation>Livro</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>Registro</translation>
    </message>
    <message>
        <source>%1 pages · the first %2 shown here · scroll sideways</source>
        <translation>%1 páginas · as %2 primeiras aparecem aqui · role para o lado</translation>
    </message>
    <message>
        <source>%1 pages · scroll sideways to see them all</source>
        <translation>%1 páginas · role para o lado para ver todas</translation>
    </message>
    <message>
        <source>Your Book: bubbles and photos, page by page, as it prints.</source>
        <translation>Seu Livro: balões e fotos, página por página, como sai na impressão.</translation>
    </message>
    <message>
        <source>The Record: every message with its exact time, for lawyers and courts.</source>
        <translation>O Registro: cada mensagem com o horário exato, para advogados e tribunais.</translation>
    </message>
</context>
</TS>
