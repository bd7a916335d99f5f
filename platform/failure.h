// The one failure mechanism every handler uses.
//
// A platform operation or conversion that cannot do what it was asked raises Failure. A handler
// runs its steps through attempt(), which stops at the first failure and keeps what the steps
// before it did. Nothing a handler does can end the program.
#pragma once

#include <exception>
#include <optional>
#include <stdexcept>
#include <utility>

namespace platform {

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

// Runs the steps of a handler; returns false when one of them failed. Any standard exception
// counts as a failure of the step that raised it (an allocation that a huge input could not
// get, say), so that no error ever reaches the event loop.
template<typename Steps> bool attempt(Steps &&steps) noexcept
{
    try {
        std::forward<Steps>(steps)();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace platform
