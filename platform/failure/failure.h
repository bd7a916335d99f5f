// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// The one failure mechanism: every handler of the window and every entry from the desktop into
// the program (callbacks, socket notifiers, D-Bus replies, other threads) goes through it.
//
// A platform operation or conversion that cannot do what it was asked raises Failure. A handler
// runs its steps through attempt(), which stops at the first failure and keeps what the steps
// before it did. Nothing a handler does can end the program.
//
// Every failure that attempt() stops at is logged under the category "mirval.failure", which is
// off unless turned on (QT_LOGGING_RULES="mirval.failure.debug=true"), so that a step that fails
// where it should not, and so turns a handler into a silent no-op, can be found.
#pragma once

#include <exception>
#include <optional>
#include <stdexcept>
#include <utility>

namespace failure {

class Failure : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

[[noreturn]] inline void fail(const char *what)
{
    throw Failure(what);
}

// The value of a reading that may have failed, or a Failure.
template<typename T> T require(std::optional<T> value, const char *what)
{
    if (!value)
        fail(what);
    return *std::move(value);
}

// Logs a failure that a handler stopped at: where it was and what it said.
void logFailure(const char *handler, int line, const char *what) noexcept;

// Runs the steps of a handler; returns false when one of them failed. Any exception counts as a
// failure of the step that raised it (an allocation that a huge input could not get, say), so
// that no error ever reaches the event loop. `handler` and `line` name the caller in the log.
template<typename Steps>
bool attempt(Steps &&steps, const char *handler = __builtin_FUNCTION(),
             int line = __builtin_LINE()) noexcept
{
    try {
        std::forward<Steps>(steps)();
        return true;
    } catch (const std::exception &error) {
        logFailure(handler, line, error.what());
    } catch (...) {
        logFailure(handler, line, "an exception of no standard type");
    }
    return false;
}

} // namespace failure
