<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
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
        <translation>El informe contiene las versiones de Quirewell y del sistema, el tipo de procesador (como «x86_64») y el lugar del código de Quirewell donde falló. Se envía a %1 y se guarda durante 90 días.</translation>
    </message>
</context>
</TS>
