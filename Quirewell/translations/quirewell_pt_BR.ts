<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR">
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
</TS>
