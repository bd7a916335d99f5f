// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// Start-up's patience with the desktop: a peer that takes the connection and never answers (a
// stopped X server, a socket that accepts and says nothing, a dead forwarding, a mute session
// bus) ends the start-up with one line and status 1, as no desktop at all does.
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace desktop {

// Watches the thread that makes it while start-up lasts. What counts is waiting, not time: where
// that thread has used no processor time at all for `patience` (it is blocked on a reply that
// does not come, or on another thread waiting for one), the program says on standard error that
// the peer named last does not answer and ends with status 1. A machine that is merely busy
// still gives the thread some time now and then, and is not mistaken for a silent peer.
class StartUpWatch final
{
public:
    // The line said begins with the program's `title`.
    explicit StartUpWatch(const QString &title,
                          std::chrono::milliseconds patience = std::chrono::seconds(5));
    // Start-up is over: nothing more is watched.
    ~StartUpWatch();
    Q_DISABLE_COPY_MOVE(StartUpWatch)

    // What start-up waits on from here on, named in the line said if it never answers
    // ("дисплей :0").
    void waitingOn(const QString &peer);

    // The peers start-up meets, as the line names them.
    static QString displayPeer();
    static QString sessionBusPeer();

private:
    std::mutex m_lock;
    std::condition_variable m_over;
    bool m_done = false;
    QString m_title;
    QByteArray m_said; // the whole line, ready to be written
    std::thread m_watcher;
};

} // namespace desktop
