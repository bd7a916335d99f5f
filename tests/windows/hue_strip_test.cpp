// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// Picking from the hue strip with Windows' own input (SendInput, as a mouse gives it): a drag
// released away from the strip leaves sampling on, and the first move back over the strip with
// no button held ends it, as on every desktop.
#include "../picker_fixture.h"
#include "windows_input.h"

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

    // Input the window takes (on it, or while a button held on it captures the mouse), and the
    // wait for it to arrive.
    void send(DWORD flags, POINT at)
    {
        windows_input::mouse(flags, at);
        ASSERT_TRUE(m_delivered.waitForNext())
            << "the input never reached the window: " << flags << " at " << at.x << "," << at.y;
    }
    void send(DWORD flags) { send(flags, currentPlace()); }
    void moveTo(POINT at) { send(0, at); }
    static POINT currentPlace()
    {
        POINT at{};
        GetCursorPos(&at);
        return at;
    }

    windows_input::MouseDelivered m_delivered;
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
