/*
 * Turns the result lines of a check into a report and ends the process with its verdict: finish()
 * has write() save the bytes made by text(), then leaves through exitNow().
 */
#include "Quirewell/checks/CheckReport.h"

#include <QSaveFile>
#include <cstdio>
#include <cstdlib>

#include "Quirewell/model/AppDefaults.h"

namespace quirewell::CheckReport {

QByteArray text(const QStringList& lines, bool failed) {
    QString body = lines.join('\n');
    body += '\n';
    body += failed ? "FAILED" : "ok";
    body += '\n';
    return body.toUtf8();
}

bool write(const QString& path, const QStringList& lines, bool failed) {
    QSaveFile file(path);
    const QByteArray bytes = text(lines, failed);
    // commit() puts the finished file in place of the old one, so a failed write leaves an earlier
    // report as it was.
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit()) return true;
    std::fprintf(stderr, "quirewell: cannot write the report %s: %s\n", qPrintable(path),
                 qPrintable(file.errorString()));
    return false;
}

void exitNow(int status) {
    if (beforeExit) beforeExit();
    // _Exit runs no destructors or exit handlers, so settings and open streams are flushed by hand
    // first.
    AppDefaults::store().sync();
    std::fflush(nullptr);
    std::_Exit(status);
}

void finish(const QString& path, const QStringList& lines, bool failed) {
    const bool written = write(path, lines, failed);
    exitNow(failed || !written ? 1 : 0);
}

}  // namespace quirewell::CheckReport
