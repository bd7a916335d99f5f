// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// Picking from the hue strip with Windows' own input (SendInput, as a mouse gives it): a drag
// released away from the strip leaves sampling on, and the first move back over the strip with
// no button held ends it, as on every desktop.
#include "../picker_fixture.h"

#include <windows.h>

namespace {

class HueStripTest : public PickerTest
{
protected:
    // A place of the window's client area (logical pixels) on the virtual screen, in device
    // pixels.
    POINT onScreen(QPoint logical) const
    {
        const qreal ratio = window.devicePixelRatioF();
        POINT p{LONG(logical.x() * ratio), LONG(logical.y() * ratio)};
        ClientToScreen(reinterpret_cast<HWND>(window.winId()), &p);
        return p;
    }
    POINT onStrip(double fraction) const
    {
        const QRect strip = window.Image1->geometry();
        return onScreen(QPoint(strip.left() + int(fraction * strip.width()), strip.center().y()));
    }
    // Beyond the window, below it.
    POINT belowWindow() const { return onScreen(QPoint(200, window.height() + 60)); }

    static void send(DWORD flags, POINT at = {})
    {
        INPUT input{};
        input.type = INPUT_MOUSE;
        if (flags & MOUSEEVENTF_MOVE) {
            const int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
            const int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
            const int width = GetSystemMetrics(SM_CXVIRTUALSCREEN);
            const int height = GetSystemMetrics(SM_CYVIRTUALSCREEN);
            input.mi.dx = LONG((at.x - left) * 65535.0 / (width - 1) + 0.5);
            input.mi.dy = LONG((at.y - top) * 65535.0 / (height - 1) + 0.5);
            flags |= MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_VIRTUALDESK;
        }
        input.mi.dwFlags = flags;
        ASSERT_EQ(SendInput(1, &input, sizeof input), 1u);
        QTest::qWait(100); // the input reaches the window
    }
    static void moveTo(POINT at) { send(MOUSEEVENTF_MOVE, at); }
};

TEST_F(HueStripTest, AfterADragReleasedAwayTheFirstMoveBackOverTheStripEndsSampling)
{
    moveTo(onStrip(0.3));
    send(MOUSEEVENTF_LEFTDOWN);
    moveTo(onStrip(0.35));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.Timer->interval() == 10; }, patience::eventMs));
    moveTo(belowWindow());
    send(MOUSEEVENTF_LEFTUP);
    letTicksPass(5);
    ASSERT_EQ(window.Timer->interval(), 10) << "released away from the strip: no click on it";

    // One move back over the strip, no button held.
    moveTo(onStrip(0.6));
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.Timer->interval() == 0; }, patience::eventMs))
        << "the move back over the strip did not end sampling";
}

} // namespace
