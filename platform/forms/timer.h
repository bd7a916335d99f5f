// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// A timer whose interval in milliseconds is its whole state: 0 means no ticks.
#pragma once

#include <QObject>
#include <QTimer>

namespace forms {

class Timer final : public QObject
{
    Q_OBJECT

public:
    explicit Timer(QObject *parent);

    // 0 stops the timer and drops a tick not yet delivered. Setting the interval it already has
    // changes nothing, so a caller that sets it on every mouse movement does not keep pushing
    // the next tick away.
    void setInterval(int milliseconds);
    int interval() const { return m_interval; }

signals:
    void timer();
    // The interval was set to another value than it had.
    void intervalChanged(int milliseconds);

private:
    QTimer m_timer;
    int m_interval = 0;
};

} // namespace forms
