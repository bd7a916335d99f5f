// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

#include "platform/desktop/open_screen_reader.h"

#include "platform/desktop/colours.h"
#include "platform/desktop/session.h"

#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#if MIRVAL_HAVE_XCB
#include "platform/desktop/x11/x11_screen.h"
#endif
#ifdef Q_OS_WIN
#include "platform/desktop/windows/windows_screen.h"
#endif
#if MIRVAL_HAVE_WAYLAND
#include "platform/desktop/wayland/wayland_screen.h"
#endif

namespace desktop {
namespace {

// Qt's screen grab at the pointer's logical position: at a fractional scale factor not every
// physical pixel can be reached this way.
class QtScreenGrab final : public ScreenReader
{
public:
    std::optional<colour::ColourValue> pixelUnderPointer() override
    {
        const QPoint position = QCursor::pos();
        QScreen *screen = QGuiApplication::screenAt(position);
        if (!screen)
            return std::nullopt;
        const QPoint offset = position - screen->geometry().topLeft();
        const QImage grabbed = screen->grabWindow(0, offset.x(), offset.y(), 1, 1).toImage();
        if (grabbed.isNull())
            return std::nullopt;
        return fromQColor(grabbed.pixelColor(0, 0));
    }
};

} // namespace

std::unique_ptr<ScreenReader> openScreenReader()
{
#ifdef Q_OS_WIN
    return std::make_unique<WindowsScreen>();
#endif
#if MIRVAL_HAVE_WAYLAND
    // On Wayland only the compositor sees every window, and it shares them through the portal
    // (or, on wlroots, its own screen copy); XWayland's screen, where there is one, holds only
    // the X11 programs' windows.
    if (isWaylandSession())
        return std::make_unique<WaylandScreen>();
#endif
#if MIRVAL_HAVE_XCB
    if (auto x11 = std::make_unique<X11Screen>(); x11->isOpen())
        return x11;
#endif
    return std::make_unique<QtScreenGrab>();
}

} // namespace desktop
