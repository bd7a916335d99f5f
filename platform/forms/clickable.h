// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// The click every clickable control raises, in one mechanism.
#pragma once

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
            this->rect().contains(event->position().toPoint()))
            emit static_cast<Control *>(this)->click();
    }

private:
    bool m_pressed = false;
};

} // namespace forms
