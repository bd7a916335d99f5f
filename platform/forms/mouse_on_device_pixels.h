// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// A press on a window and what follows it until the button is released, handed to the control
// whose device pixels hold the pointer: Qt finds the control under the pointer at the pointer's
// place rounded to a logical pixel, so at a scale above 1 a press on a control's last device row
// or column reaches the window behind it, where each control of the forms runtime owns its
// pixels.
#pragma once

#include <QPointer>
#include <QPointF>
#include <QWidget>

class QMouseEvent;

namespace forms {

class MouseOnDevicePixels
{
public:
    explicit MouseOnDevicePixels(QWidget &window) : m_window(window) {}
    // Hands a mouse event that Qt gave the window itself to the control it is on; false where
    // the window keeps it.
    bool forwarded(QMouseEvent *event);

private:
    // The control whose device pixels hold the place, topmost first; null where none does.
    QWidget *controlOnDevicePixel(QPointF inWindow) const;

    QWidget &m_window;
    QPointer<QWidget> m_pressedControl; // where a press the window was given went instead
    bool m_forwarding = false;
};

} // namespace forms
