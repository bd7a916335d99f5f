// Design fonts with their metric-compatible stand-ins where the original faces are missing.
#pragma once

#include <QFont>

namespace platform {

QFont arial(double points);
QFont arialNarrow(double points);

} // namespace platform
