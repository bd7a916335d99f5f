// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

#include "platform/forms/application.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QScreen>
#include <QtGlobal>
#include <QTranslator>

#include <memory>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace forms::application {

bool loadQtTranslation(QCoreApplication &application, const QString &folder)
{
    // Held here until loaded, so that a failed load frees it and leaves nothing installed.
    auto translator = std::make_unique<QTranslator>();
    const QString from =
        folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : folder;
    if (!translator->load(QStringLiteral("qtbase_ru"), from))
        return false;
    // The application owns it from here on.
    translator->setParent(&application);
    // Qt keeps only a pointer to an installed translator, so it must outlive this call; the parent
    // set above owns it even when installing returns false.
    return QCoreApplication::installTranslator(translator.release());
}

QString unpaintableScreen()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Without a screen there is no depth to judge, so the result is empty; a depth of 16 passes, 8
    // yields the message.
    if (!screen || screen->depth() >= 15)
        return {};
    return QStringLiteral("экран с глубиной цвета %1 бит не поддерживается: нужно не меньше 15")
        .arg(screen->depth());
}

void keepAddressSpaceSmall()
{
#if defined(__GLIBC__)
    // The cap does not take back heaps already made, so it has to come before the threads.
    mallopt(M_ARENA_MAX, 2);
#endif
}

QString noDesktopMessage()
{
    return QStringLiteral("рабочий стол не найден: нет ни X-сервера (DISPLAY), ни "
                          "Wayland-композитора (WAYLAND_DISPLAY)");
}

void leaveAbsentSessionBusAbsent()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // An address set but empty counts as unset.
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return;
    // With XDG_RUNTIME_DIR at /run/user/1000, the socket looked for is /run/user/1000/bus.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime + QStringLiteral("/bus")).exists())
        return; // libdbus finds it there
    // An address that libdbus knows as "no bus": neither autolaunch nor any connection.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
#endif
}

} // namespace forms::application
