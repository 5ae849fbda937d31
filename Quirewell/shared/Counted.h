#pragma once
// Counted texts of the interface: the singular or the plural text by the
// interface language's plural rules, the same rules the exports count with.

#include <QString>

#include <cstdint>

namespace quirewell::Counted {

// `one` when n takes the singular in the interface's language, else `other`;
// both already translated, each with "%1" for the count.
QString choose(int64_t n, const QString& one, const QString& other);
// The chosen text with "%1" filled by n as the screen writes numbers.
QString text(int64_t n, const QString& one, const QString& other);

}  // namespace quirewell::Counted
