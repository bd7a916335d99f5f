// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// The Wayland test bed's tools (tests/wayland/testbed), as the tests and benchmarks run in its
// headless GNOME session use them. MIRVAL_TESTBED names the folder of its tools.
#pragma once

#include "colour/colour.h"
#include "patience.h"
#include "platform/desktop/portal/portal_screen.h"
#include "platform/desktop/wayland/wayland_screen.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTest>

#include <csignal>
#include <sys/types.h>

namespace testbed {

// The portal's reader behind the screen that sampling opened on a Wayland session, once the
// choice between the portal and a wlroots compositor's screen copy is made (a moment after the
// screen is first wanted); null if it was not the portal.
inline desktop::PortalScreen *portalOf(desktop::ScreenReader *screen,
                                       int timeoutMs = patience::eventMs)
{
    auto *wayland = dynamic_cast<desktop::WaylandScreen *>(screen);
    if (!wayland)
        return dynamic_cast<desktop::PortalScreen *>(screen);
    (void)QTest::qWaitFor([&] { return wayland->chosen() != nullptr; }, timeoutMs);
    return dynamic_cast<desktop::PortalScreen *>(wayland->chosen());
}

// The colour the test bed's known picture has at (x, y) of its monitor.
inline colour::Channels pictureAt(int x, int y)
{
    return {x & 255, y & 255, ((x >> 8) << 4 | (y >> 8)) & 255};
}

// Runs one of the test bed's tools while the event loop runs on: what it printed, and its exit
// code (-1 when it did not end by itself in time, and was ended).
inline QString run(const QString &tool, const QStringList &arguments, int *exitCode = nullptr,
                   int timeoutMs = 2 * patience::eventMs)
{
    QProcess process;
    process.setProgram(QStringLiteral(MIRVAL_TESTBED) + u'/' + tool);
    process.setArguments(arguments);
    process.start();
    (void)QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, timeoutMs);
    const bool ended = process.state() == QProcess::NotRunning;
    if (!ended) {
        process.kill();
        process.waitForFinished();
    }
    if (exitCode)
        *exitCode = ended && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
}

// A known picture shown by the test bed in the background (`testpic --background`, which prints
// its process id first), taken away when this ends: also when an assertion fails on the way.
class Picture
{
public:
    explicit Picture(const QStringList &arguments)
    {
        int code = 0;
        said = run(QStringLiteral("testpic"),
                   QStringList{QStringLiteral("--background")} + arguments, &code);
        if (code == 0)
            m_pid = pid_t(said.section(u' ', 0, 0).toLongLong());
    }
    ~Picture()
    {
        if (m_pid > 0)
            ::kill(m_pid, SIGTERM);
    }
    Q_DISABLE_COPY_MOVE(Picture)

    bool isShown() const { return m_pid > 0; }
    QString said; // what the tool printed

private:
    pid_t m_pid = 0;
};

} // namespace testbed
