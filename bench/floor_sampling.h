// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// What the floor programs share: the picker's own read of the pixel under the pointer every
// 10 ms, so that what a floor spends beyond it is what the floor does with the colour.
#pragma once

#include "colour/colour.h"
#include "platform/desktop/x11/x11_screen.h"

#include <QObject>
#include <QTimer>

#include <functional>

// Reads the pixel under the pointer every 10 ms, on a precise timer as the picker's, and hands
// every colour read to `read`, for as long as it lives.
class FloorSampling final
{
public:
    FloorSampling(QObject *context, std::function<void(colour::ColourValue)> read)
    {
        m_tick.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_tick, &QTimer::timeout, context, [this, read = std::move(read)] {
            if (const auto pixel = m_screen.pixelUnderPointer())
                read(*pixel);
        });
        m_tick.start(10);
    }
    Q_DISABLE_COPY_MOVE(FloorSampling)

private:
    desktop::X11Screen m_screen;
    QTimer m_tick;
};
