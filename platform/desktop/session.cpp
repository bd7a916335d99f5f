// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

#include "platform/desktop/session.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QtGlobal>

namespace desktop {

void preferX11()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") &&
        !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
#endif
}

QtPlatform qtPlatform()
{
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("xcb"))
        return QtPlatform::X11;
    if (platform.startsWith(QLatin1String("wayland")))
        return QtPlatform::Wayland;
    return QtPlatform::Other;
}

bool isWaylandSession()
{
    const QByteArray type = qgetenv("XDG_SESSION_TYPE");
    if (!type.isEmpty())
        return type == "wayland";
    return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || qtPlatform() == QtPlatform::Wayland;
}

} // namespace desktop
