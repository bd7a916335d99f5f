// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// The boundary between a compositor's events and the screen copy's code: every listener entry
// is a member function of the object the listener was given, run inside the failure boundary,
// so that one that fails drops its event and nothing thrown reaches libwayland's dispatch.
#pragma once

#include "platform/failure/failure.h"

namespace desktop::wlr {

// An event the reader has no use for.
inline constexpr auto ignored = [](void *, auto...) {};

template<auto Method> struct Entry;
template<typename Object, typename... Args, void (Object::*Method)(Args...)> struct Entry<Method>
{
    static void call(void *data, Args... args) noexcept
    {
        failure::attempt([&] { (static_cast<Object *>(data)->*Method)(args...); },
                         "a Wayland event of the screen copy");
    }
};

// The listener entry that runs `Method` on the listener's object.
template<auto Method> inline constexpr auto entry = &Entry<Method>::call;

} // namespace desktop::wlr
