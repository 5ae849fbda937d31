#pragma once
// The text forms the self-checks write: a model state as its case name (a
// failure as failed("detail") with the detail escaped), a text in double
// quotes with backslash escapes.

#include <QString>

#include "Quirewell/model/AppModel.h"

namespace quirewell::StateText {

QString quoted(const QString& text);
QString of(const AppModel::State& state);

}  // namespace quirewell::StateText
