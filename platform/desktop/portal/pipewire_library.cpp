// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

#include "platform/desktop/portal/pipewire_library.h"

#include <QLibrary>

#include <optional>

namespace desktop {

// Fills a table of PipeWire's functions at run time and hands out a pointer to it. The static's
// initialiser runs once, so a failed load is remembered too: later calls return null without
// another try.
Q_LOGGING_CATEGORY(portalLog, "mirval.portal", QtInfoMsg)

const PipeWire *pipeWire()
{
    static const std::optional<PipeWire> loaded = []() -> std::optional<PipeWire> {
        // Destroying a QLibrary does not unload the library, so the resolved pointers stay valid
        // after this local is gone.
        QLibrary library(QStringLiteral("pipewire-0.3"), 0);
        if (!library.load()) {
            qCDebug(portalLog) << "no PipeWire:" << library.errorString();
            return std::nullopt;
        }
        PipeWire functions;
        bool complete = true;
#define MIRVAL_RESOLVE(name)                                                                       \
    functions.name = reinterpret_cast<decltype(functions.name)>(library.resolve(#name));           \
    complete = complete && functions.name;
        // One missing symbol leaves `complete` false, so no caller gets a table with null entries.
        MIRVAL_PIPEWIRE_FUNCTIONS(MIRVAL_RESOLVE)
#undef MIRVAL_RESOLVE
        if (!complete) {
            qCDebug(portalLog, "PipeWire's library lacks a function this program calls");
            return std::nullopt;
        }
        functions.pw_init(nullptr, nullptr);
        return functions;
    }();
    return loaded ? &*loaded : nullptr;
}

} // namespace desktop
