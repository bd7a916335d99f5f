// Design fonts with their metric-compatible stand-ins where the original faces are missing.
#pragma once

#include <QFont>

namespace forms {

QFont arial(double points);
QFont arialNarrow(double points);

} // namespace forms
