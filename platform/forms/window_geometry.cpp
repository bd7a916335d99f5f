// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

#include "platform/forms/window_geometry.h"

#include "platform/forms/control_support.h"

#include <QEvent>
#include <QMetaObject>
#include <QWidget>
#include <QWindow>

namespace forms {

void WindowGeometry::setOuter(const TwipRect &twips)
{
    m_outer = twips;
    m_pending = true;
    apply();
}

void WindowGeometry::apply()
{
    // Windows keeps the outer rectangle itself, frame and invisible borders included: once the
    // window is shown it is given that rectangle, in device pixels, edges rounded. Before, Qt
    // would put its own client area back when it shows the window.
    QWindow *const handle = m_window.windowHandle();
    if (m_own.active() && handle && handle->isVisible()) {
        const qreal ratio = m_window.devicePixelRatioF();
        const auto device = [ratio](double twips) { return qRound(twips / twipsPerPixel * ratio); };
        const int left = device(m_outer.left), top = device(m_outer.top);
        const QRect outer(left, top, device(m_outer.left + m_outer.width) - left,
                          device(m_outer.top + m_outer.height) - top);
        if (m_own.placeOuter(m_window.winId(), outer)) {
            m_pending = false;
            return;
        }
    }
    const QRect outer = m_outer.toPixels();
    const QMargins frame = handle ? handle->frameMargins() : QMargins();
    m_appliedFrame = frame;
    m_window.move(outer.topLeft());
    m_window.resize(outer.size().shrunkBy(frame).expandedTo(QSize(1, 1)));
    // A frame of its own means the window manager has framed the window: nothing more to wait for.
    if (!frame.isNull())
        m_pending = false;
}

void WindowGeometry::shown()
{
    // Shown, the window is framed, and Qt has placed its client area: now the outer rectangle is
    // given to Windows, before anything is painted.
    if (desktop::keepsOuterRectangle() && m_pending && m_window.windowState() == Qt::WindowNoState)
        apply();
    if (m_own.active()) {
        m_own.shown(m_window.winId());
        showFocusCues();
    }
}

void WindowGeometry::handled(const QEvent *event)
{
    QWindow *const handle = m_window.windowHandle();
    if (!desktop::keepsOuterRectangle() && m_pending &&
        (event->type() == QEvent::Move || event->type() == QEvent::Show) &&
        m_window.windowState() == Qt::WindowNoState && handle &&
        handle->frameMargins() != m_appliedFrame)
        apply();
}

std::optional<qintptr> WindowGeometry::see(void *message)
{
    const desktop::OwnWindow::Seen seen = m_own.see(message);
    if (seen.focusCuesChanged)
        showFocusCues();
    if (const auto &change = seen.dpiChange) {
        // Moved to a monitor of another scale, Qt keeps the client area's logical size, which
        // leaves the frame a few device pixels off: once Qt is done, the window takes its
        // designed outer size at the new DPI, where Windows suggests.
        const qreal ratio = change->dpi / 96.0;
        const QSize outer(qRound(m_outer.width / twipsPerPixel * ratio),
                          qRound(m_outer.height / twipsPerPixel * ratio));
        QMetaObject::invokeMethod(
            &m_window,
            [this, place = QRect(change->topLeft, outer)] {
                if (m_window.windowState() == Qt::WindowNoState)
                    m_own.placeOuter(m_window.winId(), place);
            },
            Qt::QueuedConnection);
    }
    return seen.answer;
}

bool WindowGeometry::showsFocusCues() const
{
    return !m_own.active() || m_window.testAttribute(Qt::WA_KeyboardFocusChange);
}

void WindowGeometry::showFocusCues()
{
    // Qt's styles draw a focus frame where the window's focus changed by the keyboard.
    m_window.setAttribute(Qt::WA_KeyboardFocusChange, m_own.showsFocusCues());
    if (QWidget *focused = m_window.focusWidget())
        repaintPart(focused, focused->rect());
}

} // namespace forms
