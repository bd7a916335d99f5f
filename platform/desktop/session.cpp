// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

#include "platform/desktop/session.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QList>
#include <QtGlobal>

#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#endif
#if MIRVAL_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace desktop {

#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
namespace {

// Whether the X server of DISPLAY answers.
bool x11Reachable()
{
#if MIRVAL_HAVE_XCB
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return false;
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    const bool reached = !xcb_connection_has_error(connection);
    xcb_disconnect(connection);
    return reached;
#else
    return !qEnvironmentVariableIsEmpty("DISPLAY");
#endif
}

// Whether the socket of WAYLAND_DISPLAY is there: a name in XDG_RUNTIME_DIR, or a path.
bool waylandReachable()
{
    const QString display = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (display.isEmpty())
        return false;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!display.startsWith(u'/') && runtime.isEmpty())
        return false;
    struct stat status = {};
    const QByteArray path =
        QFile::encodeName(display.startsWith(u'/') ? display : runtime + u'/' + display);
    return ::stat(path.constData(), &status) == 0 && S_ISSOCK(status.st_mode);
}

// Qt's words when no client buffer integration is loaded on purpose.
QtMessageHandler qtHandler = nullptr;
void withoutBufferIntegrationNotes(QtMsgType type, const QMessageLogContext &context,
                                   const QString &message)
{
    if (context.category && std::strcmp(context.category, "qt.qpa.wayland") == 0 &&
        (message.startsWith(QLatin1String("Failed to load client buffer integration")) ||
         message.startsWith(QLatin1String("Available client buffer integrations"))))
        return;
    if (qtHandler)
        qtHandler(type, context, message);
}

} // namespace
#endif

bool chooseQtPlatform()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    const QByteArray asked = qgetenv("QT_QPA_PLATFORM");
    if (asked.startsWith("xcb"))
        return x11Reachable();
    if (asked.startsWith("wayland"))
        return waylandReachable();
    if (!asked.isEmpty())
        return true; // offscreen, minimal, VNC: nothing to reach
    if (x11Reachable()) {
        qputenv("QT_QPA_PLATFORM", "xcb");
        return true;
    }
    if (waylandReachable()) {
        qputenv("QT_QPA_PLATFORM", "wayland");
        return true;
    }
    return false;
#else
    return true;
#endif
}

void preferMemoryBuffers()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    if (!qgetenv("QT_QPA_PLATFORM").startsWith("wayland") ||
        qEnvironmentVariableIsSet("QT_WAYLAND_CLIENT_BUFFER_INTEGRATION"))
        return;
    // No integration of that name: Qt's Wayland platform works with shared-memory buffers
    // alone, and says so, which is not news here.
    qputenv("QT_WAYLAND_CLIENT_BUFFER_INTEGRATION", "none");
    qtHandler = qInstallMessageHandler(&withoutBufferIntegrationNotes);
#endif
}

void keepScaleQtPaints()
{
    const auto atLeastOne = [](const QByteArray &factor) {
        bool read = false;
        const double value = factor.trimmed().toDouble(&read);
        return read && value > 0 && value < 1 ? QByteArray("1") : factor;
    };
    if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR"))
        qputenv("QT_SCALE_FACTOR", atLeastOne(qgetenv("QT_SCALE_FACTOR")));
    if (qEnvironmentVariableIsSet("QT_SCREEN_SCALE_FACTORS")) {
        // "1.5;2" or "HDMI-1=1.5;DP-1=2"
        QList<QByteArray> entries = qgetenv("QT_SCREEN_SCALE_FACTORS").split(';');
        for (QByteArray &entry : entries) {
            const qsizetype named = entry.indexOf('=');
            entry = named < 0 ? atLeastOne(entry)
                              : entry.left(named + 1) + atLeastOne(entry.mid(named + 1));
        }
        qputenv("QT_SCREEN_SCALE_FACTORS", entries.join(';'));
    }
}

NoRuntimeFolderLeft::NoRuntimeFolderLeft()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    // The user's runtime folder, where the session made one and only the variable was lost (su,
    // a service): Qt takes it as it is.
    const QByteArray own = "/run/user/" + QByteArray::number(geteuid());
    struct stat status = {};
    if (::stat(own.constData(), &status) == 0 && S_ISDIR(status.st_mode) &&
        status.st_uid == geteuid() && (status.st_mode & 07777) == 0700) {
        qputenv("XDG_RUNTIME_DIR", own);
        return;
    }
    // Where Qt makes one of its own: the temporary folder, runtime- and the user's name.
    const passwd *user = getpwuid(geteuid());
    if (!user)
        return;
    const QString folder =
        QDir::tempPath() + QStringLiteral("/runtime-") + QString::fromLocal8Bit(user->pw_name);
    if (!QFileInfo::exists(folder))
        m_made = folder;
#endif
}

NoRuntimeFolderLeft::~NoRuntimeFolderLeft()
{
    tidy();
}

void NoRuntimeFolderLeft::tidy()
{
    // Only while it is empty, as Qt made it: a folder something was put in is not ours to take.
    if (!m_made.isEmpty())
        QDir().rmdir(m_made);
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
