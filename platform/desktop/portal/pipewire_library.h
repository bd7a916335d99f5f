// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// PipeWire's C library, opened at run time on the first screen-cast session: only a Wayland
// session needs it, and linked in, it would cost every start on X11 its loading and 0.4 MiB for
// nothing. Its inline helpers (the parameter builders and parsers) come from the headers.
// Opened on the program's thread; the functions are then called on both threads.
#pragma once

#include <QLoggingCategory>

// PipeWire's headers build their parameters with C idioms that ISO C++ only knows as extensions.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <pipewire/pipewire.h>
#include <spa/buffer/meta.h>
#include <spa/param/video/format-utils.h>
#include <spa/utils/result.h>
#pragma GCC diagnostic pop

namespace desktop {

// What the screen cast went through and why it stopped; off unless the logging rules turn it on
// (QT_LOGGING_RULES="mirval.portal.debug=true").
Q_DECLARE_LOGGING_CATEGORY(portalLog)

// The entry points the picker calls.
#define MIRVAL_PIPEWIRE_FUNCTIONS(F)                                                               \
    F(pw_init)                                                                                     \
    F(pw_thread_loop_new)                                                                          \
    F(pw_thread_loop_get_loop)                                                                     \
    F(pw_thread_loop_start)                                                                        \
    F(pw_thread_loop_stop)                                                                         \
    F(pw_thread_loop_lock)                                                                         \
    F(pw_thread_loop_unlock)                                                                       \
    F(pw_thread_loop_destroy)                                                                      \
    F(pw_context_new)                                                                              \
    F(pw_context_connect_fd)                                                                       \
    F(pw_context_destroy)                                                                          \
    F(pw_core_disconnect)                                                                          \
    F(pw_properties_new)                                                                           \
    F(pw_stream_new)                                                                               \
    F(pw_stream_add_listener)                                                                      \
    F(pw_stream_connect)                                                                           \
    F(pw_stream_update_params)                                                                     \
    F(pw_stream_set_active)                                                                        \
    F(pw_stream_dequeue_buffer)                                                                    \
    F(pw_stream_queue_buffer)                                                                      \
    F(pw_stream_destroy)

struct PipeWire
{
#define MIRVAL_DECLARE(name) decltype(&::name) name = nullptr;
    MIRVAL_PIPEWIRE_FUNCTIONS(MIRVAL_DECLARE)
#undef MIRVAL_DECLARE
};

// The library, loaded and initialised once for the process; null where it cannot be loaded.
const PipeWire *pipeWire();

} // namespace desktop
