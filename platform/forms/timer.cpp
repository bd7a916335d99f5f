// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

#include "platform/forms/timer.h"

namespace forms {

Timer::Timer(QObject *parent) : QObject(parent)
{
    // A precise timer holds a 10 ms period; a coarse one may slip by 5 % each time.
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] { emit timer(); });
}

void Timer::setInterval(int milliseconds)
{
    milliseconds = qMax(0, milliseconds);
    if (milliseconds == m_interval)
        return;
    m_interval = milliseconds;
    if (milliseconds == 0)
        m_timer.stop();
    else
        m_timer.start(milliseconds);
    emit intervalChanged(milliseconds);
}

} // namespace forms
