// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// Windows' own input for the tests on Windows' platform, as a mouse and a keyboard give it
// (SendInput), and a count of what of it has reached the program, to wait for.
#pragma once

#include "../support/patience.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTest>

#include <gtest/gtest.h>

#include <windows.h>

namespace windows_input {

inline void send(INPUT input)
{
    ASSERT_EQ(SendInput(1, &input, sizeof input), 1u);
}

// A mouse event at a physical place of the virtual screen: a move there, and the buttons or the
// wheel (`data`) that `flags` name.
inline void mouse(DWORD flags, POINT at, DWORD data = 0)
{
    INPUT input{};
    input.type = INPUT_MOUSE;
    const int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    const int width = GetSystemMetrics(SM_CXVIRTUALSCREEN);
    const int height = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    input.mi.dx = LONG((at.x - left) * 65535.0 / (width - 1) + 0.5);
    input.mi.dy = LONG((at.y - top) * 65535.0 / (height - 1) + 0.5);
    input.mi.dwFlags = flags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_VIRTUALDESK;
    input.mi.mouseData = data;
    send(input);
}

// A key pressed and released.
inline void key(WORD virtualKey)
{
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = virtualKey;
    // The navigation keys of their own block, not the number pad's.
    if (virtualKey >= VK_PRIOR && virtualKey <= VK_DOWN)
        input.ki.dwFlags = KEYEVENTF_EXTENDEDKEY;
    send(input);
    input.ki.dwFlags |= KEYEVENTF_KEYUP;
    send(input);
}

// The mouse events that reach any of the program's objects (moves, presses, releases, and the
// pointer coming onto a control), counted, so that a test waits for the input it gave rather than
// sleep.
class MouseDelivered final : public QObject
{
public:
    MouseDelivered() { QCoreApplication::instance()->installEventFilter(this); }
    int count() const { return m_count; }
    // Waits for a mouse event after those counted so far.
    bool waitForNext()
    {
        const int seen = m_count;
        return QTest::qWaitFor([&] { return m_count > seen; }, patience::eventMs);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseMove:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::Enter: // where the pointer comes onto a control, Windows' platform says only
                            // so
            ++m_count;
            break;
        default:
            break;
        }
        return false;
    }

private:
    int m_count = 0;
};

} // namespace windows_input
