// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

#include "sources/screen_sampling.h"

#include "picker/frm_mirval.h"
#include "platform/desktop/colours.h"
#include "platform/desktop/open_screen_reader.h"
#include "platform/failure/failure.h"
#include "platform/forms/twips.h"

#include <cmath>

using failure::attempt;

ScreenSampling::ScreenSampling(FRM_MIRVAL &window) : m_window(window)
{
    connect(window.Timer, &forms::Timer::timer, this, &ScreenSampling::Timer_Timer);
    connect(window.Timer, &forms::Timer::intervalChanged, this,
            [this](int interval) { samplingSwitched(interval != 0); });
    connect(window.Command, &QPushButton::clicked, this, &ScreenSampling::Command_Click);
    connect(window.Image1, &forms::Image::mouseMove, this, &ScreenSampling::Image1_MouseMove);
    connect(window.Image1, &forms::Image::click, this, &ScreenSampling::Image1_Click);
}

ScreenSampling::~ScreenSampling() = default;

void ScreenSampling::samplingSwitched(bool on)
{
    attempt([&] {
        if (on && !m_screen) {
            m_screen = desktop::openScreenReader();
            // A screen that could not be had switches sampling off, as "С экрана" does, once
            // the switching that asked for it is over: the next press asks again.
            const auto switchOff = [this] {
                QMetaObject::invokeMethod(
                    this, [this] { attempt([&] { m_window.setSampling(false); }); },
                    Qt::QueuedConnection);
            };
            m_screen->onGaveUp(switchOff);
            // A press or key on a reader's overlay over the screen ends sampling as "С экрана"
            // would, which is under it; the colour stays.
            m_screen->onUserEnded(switchOff);
        }
        if (!on)
            m_fromStrip = false;
        if (!m_screen)
            return;
        // A drag from the hue strip under a reader that covers the screen stays on the window,
        // with no overlay over it: the window's own drawing is what the screen shows there.
        if (on && readsOwnDrawing())
            return;
        m_started = on;
        if (on)
            m_screen->start();
        else
            m_screen->stop();
    });
}

bool ScreenSampling::readsOwnDrawing() const
{
    return m_fromStrip && m_screen && m_screen->coversScreen();
}

std::optional<colour::ColourValue> ScreenSampling::ownPixel() const
{
    const QPoint place(int(std::floor(m_stripPlace.x())), int(std::floor(m_stripPlace.y())));
    if (!m_window.rect().contains(place))
        return std::nullopt;
    const QImage drawn = m_window.grab(QRect(place, QSize(1, 1))).toImage();
    if (drawn.isNull())
        return std::nullopt;
    return desktop::fromQColor(drawn.pixelColor(0, 0));
}

void ScreenSampling::Timer_Timer()
{
    // A pixel that cannot be read skips the tick.
    attempt([&] {
        if (!m_screen)
            return;
        const bool ownDrawing = readsOwnDrawing();
        // A strip drag that began while the screen's kind was still being found out, and found a
        // screen that does not cover the window, reads that screen from now on.
        if (!ownDrawing && !m_started) {
            m_started = true;
            m_screen->start();
        }
        if (const auto pixel = ownDrawing ? ownPixel() : m_screen->pixelUnderPointer()) {
            const FRM_MIRVAL::RefreshOnce once(m_window);
            m_window.MIRVAL_IN(*pixel);
        }
    });
}

void ScreenSampling::Command_Click()
{
    attempt([&] {
        m_fromStrip = false;
        m_window.setPanSlidersVisible(false);
        m_window.setSampling(!m_window.isSampling());
    });
}

void ScreenSampling::Image1_MouseMove(Qt::MouseButtons buttons, QPointF twips)
{
    attempt([&] {
        const QPointF pixels(twips.x() / forms::twipsPerPixel, twips.y() / forms::twipsPerPixel);
        m_stripPlace = m_window.Image1->mapTo(&m_window, pixels);
        const bool pressed = buttons != Qt::NoButton;
        if (pressed && !m_window.isSampling())
            m_fromStrip = true;
        m_window.setSampling(pressed);
    });
}

void ScreenSampling::Image1_Click()
{
    attempt([&] { m_window.setSampling(false); });
}
