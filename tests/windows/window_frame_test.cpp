// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// The picker's window as Windows frames it: its outer rectangle, frame and invisible borders
// included, is the designed one (1 twip from the screen's left and top, 5950 x 5100 twips) at
// the system's scale, as Windows' own SetWindowPos gives it, and again at another DPI after a
// move to a monitor of another scale; every control lies in what the frame leaves of it.
#include "../picker_fixture.h"

#include <windows.h>

namespace {

// The rectangle at the scale the run was given (MIRVAL_DPI), worked out by hand: edges at
// 1 and 5951 by 1 and 5101 twips, at 1440 twips to an inch, rounded.
RECT designedOuter()
{
    switch (qEnvironmentVariableIntValue("MIRVAL_DPI")) {
    case 96:
        return {0, 0, 397, 340};
    case 144:
        return {0, 0, 595, 510};
    case 192:
        return {0, 0, 793, 680};
    default:
        ADD_FAILURE() << "no designed rectangle for MIRVAL_DPI " << qgetenv("MIRVAL_DPI").data();
        return {};
    }
}

QString shown(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

TEST_F(PickerTest, TheOuterRectangleIsTheDesignedOneFrameIncluded)
{
    const HWND picker = reinterpret_cast<HWND>(window.winId());
    const RECT expected = designedOuter();
    const qreal ratio = window.devicePixelRatioF();
    RECT outer{}, client{};
    // Qt learns of the client area Windows gives it through a queued event: it is waited for.
    const bool placed = QTest::qWaitFor([&] {
        GetWindowRect(picker, &outer);
        GetClientRect(picker, &client);
        return EqualRect(&outer, &expected) &&
               qAbs(window.width() * ratio - client.right) <= ratio &&
               qAbs(window.height() * ratio - client.bottom) <= ratio;
    });
    EXPECT_TRUE(placed) << "outer " << outer.left << "," << outer.top << " "
                        << outer.right - outer.left << "x" << outer.bottom - outer.top
                        << ", client " << client.right << "x" << client.bottom << ", Qt's "
                        << shown(window.geometry()).toStdString();
    EXPECT_EQ(GetDpiForWindow(picker), UINT(qEnvironmentVariableIntValue("MIRVAL_DPI")));

    // Every control ends inside the client area that the frame leaves (the design puts one shape
    // a little beyond the left edge on purpose).
    for (const QWidget *control : window.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        const QRect at = control->geometry();
        if (control->isVisible()) {
            EXPECT_TRUE(at.right() < window.width() && at.bottom() < window.height())
                << control->objectName().toStdString() << " at " << shown(at).toStdString()
                << " beyond the client area " << shown(window.rect()).toStdString();
        }
    }
}

// Moved to a monitor of another DPI, the window takes its designed outer size at that DPI where
// Windows suggests, whatever size Windows suggests with it (Qt would keep the client area's
// logical size, or take the suggestion).
TEST_F(PickerTest, AMoveToAMonitorOfAnotherScaleKeepsTheDesignedOuterSize)
{
    const HWND picker = reinterpret_cast<HWND>(window.winId());
    struct Row
    {
        UINT dpi;
        SIZE designed; // the outer size at that DPI, worked out by hand
    };
    const Row rows[] = {{120, {496, 425}}, {144, {595, 510}}, {192, {793, 680}}, {96, {397, 340}}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.dpi);
        // What Windows suggests: a place on the new monitor, and a size a few pixels off.
        RECT suggested{40, 30, 40 + row.designed.cx + 7, 30 + row.designed.cy - 5};
        SendMessageW(picker, WM_DPICHANGED, MAKEWPARAM(row.dpi, row.dpi),
                     reinterpret_cast<LPARAM>(&suggested));
        const RECT expected{40, 30, 40 + row.designed.cx, 30 + row.designed.cy};
        RECT outer{};
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                GetWindowRect(picker, &outer);
                return EqualRect(&outer, &expected) != FALSE;
            },
            patience::eventMs))
            << "outer " << outer.left << "," << outer.top << " " << outer.right - outer.left << "x"
            << outer.bottom - outer.top;
    }
}

} // namespace
