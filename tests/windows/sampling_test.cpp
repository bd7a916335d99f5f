// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// The screen as the picker reads it on Windows, in physical pixels: the desktop background
// painted as a one-pixel checkerboard of two known colours (run-on-wine paints the X root under
// Wine and names them in MIRVAL_CHECKER), windows of known colours on it, and the picker's own
// sampling, at whatever scale the system runs at (run at 96 and 144 DPI, Qt's 1 and 1.5).
#include "../picker_fixture.h"
#include "platform/desktop/colours.h"
#include "platform/desktop/windows/windows_screen.h"

#include <QScreen>
#include <QWidget>

#include <windows.h>

#include <algorithm>
#include <vector>

using namespace colour;
using desktop::WindowsScreen;

namespace {

struct Checker
{
    ColourValue even, odd; // at x + y even and odd
    ColourValue at(QPoint p) const { return (p.x() + p.y()) % 2 == 0 ? even : odd; }
};

// "RRGGBB RRGGBB": the colours at x + y even and odd.
Checker checker()
{
    const QStringList colours = qEnvironmentVariable("MIRVAL_CHECKER").split(u' ');
    const auto value = [](const QString &rrggbb) {
        const uint v = rrggbb.toUInt(nullptr, 16);
        return compose(int(v >> 16), int(v >> 8 & 0xff), int(v & 0xff));
    };
    return {value(colours.value(0)), value(colours.value(1))};
}

// Where the system puts the pointer: physical pixels of the desktop.
void movePointer(QPoint physical)
{
    SetCursorPos(physical.x(), physical.y());
}

// The physical rectangle of the primary monitor.
QRect primaryMonitor()
{
    return QRect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
}

// The physical rectangles of every monitor, as the system lists them.
std::vector<QRect> monitors()
{
    std::vector<QRect> found;
    EnumDisplayMonitors(
        nullptr, nullptr,
        [](HMONITOR, HDC, LPRECT r, LPARAM list) -> BOOL {
            reinterpret_cast<std::vector<QRect> *>(list)->push_back(
                QRect(QPoint(r->left, r->top), QPoint(r->right - 1, r->bottom - 1)));
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// The physical rectangle of the whole desktop: every monitor's, and what lies between them.
QRect virtualScreen()
{
    return QRect(GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                 GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN));
}

// Places of the desktop's rectangle that no monitor shows: the corners of what the monitors
// leave of it, and its middle.
std::vector<QPoint> deadPlaces()
{
    const QRect desktop = virtualScreen();
    const std::vector<QRect> shown = monitors();
    std::vector<QPoint> dead;
    for (int y = desktop.top(); y <= desktop.bottom(); y += 8)
        for (int x = desktop.left(); x <= desktop.right(); x += 8) {
            const QPoint p(x, y);
            if (std::none_of(shown.begin(), shown.end(), [&](QRect m) { return m.contains(p); }))
                dead.push_back(p);
        }
    return dead;
}

class WindowsSampling : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("MIRVAL_CHECKER")) << "run by run-on-wine";
        ASSERT_EQ(QGuiApplication::platformName(), u"windows"_qs);
        // The scale Qt takes from the system's DPI.
        const int dpi = qEnvironmentVariableIntValue("MIRVAL_DPI");
        ASSERT_EQ(QGuiApplication::primaryScreen()->devicePixelRatio(), dpi / 96.0) << dpi;
        // As many monitors as the test bed gave Wine (run-on-wine --xinerama).
        const int expected = qEnvironmentVariableIsSet("MIRVAL_MONITORS")
                                 ? qEnvironmentVariableIntValue("MIRVAL_MONITORS")
                                 : 1;
        ASSERT_EQ(int(monitors().size()), expected);
    }
    const Checker pattern = checker();
    WindowsScreen reader;
};

TEST_F(WindowsSampling, EveryPhysicalPixelOfTheDesktopIsReadExactly)
{
    const QRect monitor = primaryMonitor();
    SCOPED_TRACE(QGuiApplication::primaryScreen()->devicePixelRatio());
    // Blocks of 8 x 8 physical pixels at the corners and in the middle: at a scale of 1.5 every
    // other pixel of them has no logical place of its own.
    for (const QPoint corner :
         {monitor.topLeft(), monitor.center(), monitor.bottomRight() - QPoint(7, 7),
          QPoint(monitor.right() - 7, 0), QPoint(0, monitor.bottom() - 7)}) {
        for (int dy = 0; dy < 8; ++dy)
            for (int dx = 0; dx < 8; ++dx) {
                const QPoint p = corner + QPoint(dx, dy);
                movePointer(p);
                ASSERT_EQ(WindowsScreen::cursorPos(), p);
                ASSERT_EQ(reader.pixelUnderPointer(), pattern.at(p)) << p.x() << "," << p.y();
            }
    }
    // Outside every monitor there is no pixel.
    EXPECT_EQ(WindowsScreen::pixel(monitor.bottomRight() + QPoint(1, 1)), std::nullopt);
}

// Every monitor's corners, the second monitor's too; where no monitor shows the desktop's
// rectangle (beside a smaller monitor) there is no pixel, whatever the system's device context
// answers there.
TEST_F(WindowsSampling, EveryMonitorsCornersAreReadAndNothingBesideThem)
{
    for (const QRect monitor : monitors()) {
        SCOPED_TRACE(QStringLiteral("monitor %1,%2 %3x%4")
                         .arg(monitor.x())
                         .arg(monitor.y())
                         .arg(monitor.width())
                         .arg(monitor.height())
                         .toStdString());
        for (const QPoint corner :
             {monitor.topLeft(), monitor.topRight() - QPoint(3, 0),
              monitor.bottomLeft() - QPoint(0, 3), monitor.bottomRight() - QPoint(3, 3)})
            for (int dy = 0; dy < 4; ++dy)
                for (int dx = 0; dx < 4; ++dx) {
                    const QPoint p = corner + QPoint(dx, dy);
                    movePointer(p);
                    ASSERT_EQ(WindowsScreen::cursorPos(), p);
                    ASSERT_EQ(reader.pixelUnderPointer(), pattern.at(p)) << p.x() << "," << p.y();
                }
    }
    for (const QPoint p : deadPlaces())
        ASSERT_EQ(WindowsScreen::pixel(p), std::nullopt) << p.x() << "," << p.y();
}

TEST_F(WindowsSampling, WindowsOfKnownColoursAreReadExactly)
{
    const ColourValue colours[] = {compose(0, 0, 0),          compose(255, 255, 255),
                                   compose(255, 0, 0),        compose(0, 255, 0),
                                   compose(0, 0, 255),        compose(0x12, 0x34, 0x56),
                                   compose(0xfe, 0x01, 0x80), compose(0x7f, 0x80, 0x81)};
    const QRect logical = QGuiApplication::primaryScreen()->geometry();
    const double scale = QGuiApplication::primaryScreen()->devicePixelRatio();
    const QPoint places[] = {logical.topLeft() + QPoint(1, 1), logical.center(),
                             logical.bottomRight() - QPoint(60, 60)};
    for (const ColourValue c : colours) {
        for (const QPoint place : places) {
            QWidget swatch(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                                        Qt::WindowDoesNotAcceptFocus);
            swatch.setAttribute(Qt::WA_ShowWithoutActivating);
            swatch.setAutoFillBackground(true);
            QPalette palette;
            palette.setColor(QPalette::Window, desktop::toQColor(split(c)));
            swatch.setPalette(palette);
            swatch.setGeometry(QRect(place, QSize(50, 50)));
            swatch.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&swatch, patience::eventMs));
            // The physical pixels well inside the window, whatever the rounding of its edges.
            const QRect inside(
                QPoint(qCeil((place.x() + 1) * scale), qCeil((place.y() + 1) * scale)),
                QPoint(qFloor((place.x() + 49) * scale) - 1, qFloor((place.y() + 49) * scale) - 1));
            const QPoint probes[] = {inside.topLeft(), inside.topRight(), inside.bottomLeft(),
                                     inside.bottomRight(), inside.center()};
            for (const QPoint p : probes) {
                movePointer(p);
                // The window is painted once Wine has put it on the X server: waited for.
                EXPECT_TRUE(QTest::qWaitFor([&] { return reader.pixelUnderPointer() == c; },
                                            patience::eventMs))
                    << std::hex << c << " at " << std::dec << p.x() << "," << p.y() << " read "
                    << std::hex << reader.pixelUnderPointer().value_or(-1);
            }
        }
    }
}

// The picker itself, sampling: what it shows is the desktop pixel under the pointer.
TEST_F(WindowsSampling, ThePickerShowsThePixelUnderThePointer)
{
    PickerApp picker;
    FRM_MIRVAL &window = picker.window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, patience::eventMs));
    window.setSampling(true);
    const QRect monitor = primaryMonitor();
    // Right of and below the window, where the desktop shows.
    for (const QPoint p :
         {monitor.bottomRight() - QPoint(20, 20), monitor.bottomRight() - QPoint(21, 20)}) {
        movePointer(p);
        const QString decimal = QString::number(pattern.at(p));
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return window.Text1->text() == decimal; }, patience::eventMs))
            << "at " << p.x() << "," << p.y() << " shows " << window.Text1->text().toStdString()
            << ", not " << decimal.toStdString();
    }
    // Where no monitor shows, the picker reads nothing, and its colour stays.
    const std::vector<QPoint> dead = deadPlaces();
    for (std::size_t i = 0; i < dead.size(); i += std::max<std::size_t>(1, dead.size() / 8)) {
        const QPoint p = dead[i];
        movePointer(p);
        if (WindowsScreen::cursorPos() != p)
            continue; // the system keeps the pointer on a monitor
        const QString before = window.Text1->text();
        letTicksPass(10);
        EXPECT_EQ(window.Text1->text(), before) << "at " << p.x() << "," << p.y();
    }
    window.setSampling(false);
}

} // namespace
