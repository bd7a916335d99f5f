// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

#include "platform/forms/mouse_on_device_pixels.h"

#include "platform/forms/box_on_device.h"

#include <QCoreApplication>
#include <QMouseEvent>

namespace forms {

QWidget *MouseOnDevicePixels::controlOnDevicePixel(QPointF inWindow) const
{
    const QObjectList &children = m_window.children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto *control = qobject_cast<QWidget *>(*it);
        if (!control || !control->isVisible() || control->isWindow() ||
            control->testAttribute(Qt::WA_TransparentForMouseEvents))
            continue;
        const BoxOnDevice box{m_window.devicePixelRatioF(), control->pos(), control->size()};
        if (box.shownDeviceRect().contains(box.devicePixelAt(inWindow)))
            return control;
    }
    return nullptr;
}

bool MouseOnDevicePixels::forwarded(QMouseEvent *event)
{
    // What the control leaves comes back up to the window, which then takes it as its own.
    if (m_forwarding)
        return false;
    QWidget *control = m_pressedControl;
    if (!control && event->type() == QEvent::MouseButtonPress)
        m_pressedControl = control = controlOnDevicePixel(event->scenePosition());
    if (!control)
        return false;
    // The window's own place, unrounded: the window is the scene.
    QMouseEvent handed(event->type(), control->mapFrom(&m_window, event->scenePosition()),
                       event->scenePosition(), event->globalPosition(), event->button(),
                       event->buttons(), event->modifiers(), event->pointingDevice());
    m_forwarding = true;
    QCoreApplication::sendEvent(control, &handed);
    m_forwarding = false;
    if (event->type() == QEvent::MouseButtonRelease && event->buttons() == Qt::NoButton)
        m_pressedControl = nullptr;
    event->accept();
    return true;
}

} // namespace forms
