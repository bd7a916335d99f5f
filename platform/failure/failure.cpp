// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

#include "platform/failure/failure.h"

#include <QLoggingCategory>

namespace failure {
namespace {

// Debug messages are off unless the logging rules turn them on.
Q_LOGGING_CATEGORY(failures, "mirval.failure", QtInfoMsg)

} // namespace

void logFailure(const char *handler, int line, const char *what) noexcept
{
    try {
        qCDebug(failures, "%s (line %d) stopped: %s", handler, line, what);
    } catch (...) {
        // A log that cannot be written is no reason to fail the handler twice.
    }
}

} // namespace failure
