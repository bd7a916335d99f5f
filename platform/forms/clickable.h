// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// The click every clickable control raises, in one mechanism.
#pragma once

#include "platform/forms/box_on_device.h"

#include <QMouseEvent>
#include <QWidget>

#include <type_traits>
#include <utility>

namespace forms {

// A control that raises click() for a press and a release of the left button on it, after its
// own handling of the release: a slider has committed its value by then.
template<typename Control, typename Widget> class Clickable : public Widget
{
public:
    using Widget::Widget;

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        m_pressed = event->button() == Qt::LeftButton;
        // A plain widget keeps the press, so that the release comes back to it.
        if constexpr (!std::is_same_v<Widget, QWidget>)
            Widget::mousePressEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if constexpr (!std::is_same_v<Widget, QWidget>)
            Widget::mouseReleaseEvent(event);
        if (std::exchange(m_pressed, false) && event->button() == Qt::LeftButton &&
            releasedOnIt(placeInWindow(event)))
            emit static_cast<Control *>(this)->click();
    }

private:
    // Where the event is in the window, unrounded: Qt gives a control its events at the place
    // rounded to a logical pixel, and the window's place as it came; an event made by hand (by
    // a test) may give its own place for both.
    QPointF placeInWindow(const QMouseEvent *event) const
    {
        const QPointF fromLocal = this->mapTo(this->window(), event->position());
        const QPointF scene = event->scenePosition();
        return (scene - fromLocal).manhattanLength() <= 1 ? scene : fromLocal;
    }

    // Told by the device pixel under the release, as the control covers device pixels: a place
    // rounded to a logical pixel falls off its last device row or column at a scale above 1.
    bool releasedOnIt(QPointF inWindow) const
    {
        const BoxOnDevice box{this->devicePixelRatioF(), this->mapTo(this->window(), QPoint(0, 0)),
                              this->size()};
        return box.shownDeviceRect().contains(box.devicePixelAt(inWindow));
    }

    bool m_pressed = false;
};

} // namespace forms
