// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// A form's window as the desktop frames it: its outer rectangle in twips, frame included, and
// the desktop's own ways with its native messages (on Windows: the outer rectangle Windows
// keeps, Alt or F10 alone, a move to a monitor of another scale, the keyboard cues).
#pragma once

#include "platform/desktop/desktop_ways.h"
#include "platform/forms/twips.h"

#include <QMargins>

#include <optional>

class QEvent;
class QWidget;

namespace forms {

class WindowGeometry
{
public:
    explicit WindowGeometry(QWidget &window) : m_window(window) {}

    // Place and size of the window including its frame. The frame is known only once a window
    // manager has framed the window, so the client size is corrected once it is; where the
    // desktop keeps the outer rectangle itself, it is given there once the window is shown.
    void setOuter(const TwipRect &twips);
    // After the window was shown.
    void shown();
    // After the window handled `event`: the window manager's frame arrives with the first move
    // after mapping.
    void handled(const QEvent *event);
    // A native message of the window, before Qt handles it: the answer where it is answered
    // here, not by Qt.
    std::optional<qintptr> see(void *message);

    // Whether the focused control shows that it has the focus: on Windows' platform, as in
    // Windows' own windows, only once the keyboard is used in the window (kept as Qt's keyboard
    // focus change of the window, which Qt's styles read too), or always where the user set
    // Windows so; elsewhere always.
    bool showsFocusCues() const;

private:
    void apply();
    void showFocusCues();

    QWidget &m_window;
    TwipRect m_outer;
    bool m_pending = false;
    QMargins m_appliedFrame;
    desktop::OwnWindow m_own;
};

} // namespace forms
