// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

#include "platform/desktop/start_up_watch.h"

#include <QtGlobal>

#if defined(Q_OS_UNIX)
#include <pthread.h>
#include <time.h>
#include <unistd.h>
#endif

namespace desktop {

// A second thread samples the processor clock of the constructing thread and ends the process once
// that clock has stood still for the whole patience. The line it would print is kept ready in
// m_said, which waitingOn() swaps under the lock that the sampling loop also holds while awake.
// The destructor raises m_done and joins.
StartUpWatch::StartUpWatch(const QString &title, std::chrono::milliseconds patience)
    : m_title(title)
{
#if defined(Q_OS_UNIX)
    // Taken here because pthread_self() inside the lambda would name the watcher itself.
    clockid_t watched{};
    if (pthread_getcpuclockid(pthread_self(), &watched) != 0)
        return; // nothing to tell waiting by
    waitingOn(displayPeer());
    m_watcher = std::thread([this, watched, patience] {
        using namespace std::chrono;
        const auto used = [watched] {
            timespec t{};
            clock_gettime(watched, &t);
            return seconds(t.tv_sec) + nanoseconds(t.tv_nsec);
        };
        auto last = used();
        auto since = steady_clock::now();
        std::unique_lock<std::mutex> held(m_lock);
        // The lock is released during each sleep, so waitingOn() and the destructor can get in.
        // With 5 s of patience, some 50 idle rounds in a row end the program.
        while (!m_over.wait_for(held, milliseconds(100), [this] { return m_done; })) {
            if (const auto now = used(); now != last) {
                last = now;
                since = steady_clock::now();
            } else if (steady_clock::now() - since >= patience) {
                // The watched thread is blocked and stays so: nothing unwinds it, the program
                // ends from here.
                (void)!::write(STDERR_FILENO, m_said.constData(), std::size_t(m_said.size()));
                ::_exit(1);
            }
        }
    });
#else
    Q_UNUSED(patience)
#endif
}

StartUpWatch::~StartUpWatch()
{
    {
        // Under the lock, so the watcher cannot miss the wake-up between testing m_done and
        // falling asleep.
        const std::lock_guard<std::mutex> held(m_lock);
        m_done = true;
    }
    m_over.notify_all();
    // Not joinable where no thread was started.
    if (m_watcher.joinable())
        m_watcher.join();
}

void StartUpWatch::waitingOn(const QString &peer)
{
    // Encoded before locking, so the watcher only has bytes to write.
    const QByteArray said =
        (m_title + QStringLiteral(": ") + peer + QStringLiteral(" не отвечает\n")).toLocal8Bit();
    const std::lock_guard<std::mutex> held(m_lock);
    m_said = said;
}

QString StartUpWatch::displayPeer()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    // With QT_QPA_PLATFORM unset, a non-empty DISPLAY means the X server is named, even if
    // WAYLAND_DISPLAY is set too.
    if (platform.startsWith("wayland") ||
        (!platform.startsWith("xcb") && qEnvironmentVariableIsEmpty("DISPLAY")))
        return QStringLiteral("Wayland-композитор %1").arg(qEnvironmentVariable("WAYLAND_DISPLAY"));
    return QStringLiteral("X-сервер %1").arg(qEnvironmentVariable("DISPLAY"));
}

QString StartUpWatch::sessionBusPeer()
{
    return QStringLiteral("сеансовая шина D-Bus (%1)")
        .arg(qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"));
}

} // namespace desktop
