/*
 * Turns model states and text into forms that fit on one report line. of passes a failure's detail
 * through quoted, so line breaks in it cannot split the line.
 */
#include "Quirewell/checks/StateText.h"

namespace quirewell::StateText {

QString quoted(const QString& text) {
    QString out = "\"";
    for (QChar c : text) {
        if (c == '"' || c == '\\') out += QString('\\') + c;
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (c == '\t') out += "\\t";
        else if (c.unicode() < 0x20) out += QString("\\u{%1}").arg(c.unicode(), 0, 16);
        else out += c;
    }
    return out + "\"";
}

QString of(const AppModel::State& state) {
    using Kind = AppModel::State::Kind;
    switch (state.kind) {
    case Kind::loading: return "loading";
    case Kind::noAccess: return "noAccess";
    case Kind::missing: return "missing";
    case Kind::ready: return "ready";
    case Kind::failed: return "failed(" + quoted(QString::fromStdString(state.detail)) + ")";
    }
    // Reached only by a value outside the listed kinds.
    return {};
}

}  // namespace quirewell::StateText
