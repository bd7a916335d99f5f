// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// Screen sampling: while the timer runs, the pixel under the pointer is the current colour.
// "С экрана" toggles it; pressing a button on the hue strip and dragging picks from the strip,
// because the strip is itself on the screen. A screen that cannot be read (a refused share, no
// portal) switches sampling off, so that the next press asks again. Under a reader that lays an
// overlay over the whole screen (a wlroots compositor's), a press or key on the overlay ends
// sampling, and a drag from the strip reads the window's own drawing, with no overlay.
#pragma once

#include "colour/colour.h"

#include <QObject>
#include <QPointF>

#include <memory>
#include <optional>

class FRM_MIRVAL;

namespace desktop {
class ScreenReader;
}

class ScreenSampling final : public QObject
{
    Q_OBJECT

public:
    explicit ScreenSampling(FRM_MIRVAL &window);
    ~ScreenSampling() override;

    // For observers: the screen read, once sampling has first been switched on.
    desktop::ScreenReader *screen() const { return m_screen.get(); }

private:
    void Timer_Timer();
    void Command_Click();
    void Image1_MouseMove(Qt::MouseButtons buttons, QPointF twips);
    void Image1_Click();
    void samplingSwitched(bool on);
    // A drag from the hue strip under a reader that would cover the window reads the window.
    bool readsOwnDrawing() const;
    std::optional<colour::ColourValue> ownPixel() const;

    FRM_MIRVAL &m_window;
    // Opened when sampling is first switched on, so that a picker never set to sample never
    // touches the screen.
    std::unique_ptr<desktop::ScreenReader> m_screen;
    bool m_fromStrip = false; // sampling began with a press on the hue strip
    bool m_started = false;   // the screen was started for this sampling
    QPointF m_stripPlace;     // the pointer in the window, as the strip's drag last saw it
};
