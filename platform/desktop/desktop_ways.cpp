// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

#include "platform/desktop/desktop_ways.h"

#include <QGuiApplication>

#ifdef Q_OS_WIN
#include "platform/desktop/windows/windows_colour_dialog.h"
#include "platform/desktop/windows/windows_edit_menu.h"
#include "platform/desktop/windows/windows_frame.h"
#include "platform/desktop/windows/windows_message_box.h"
#include "platform/desktop/windows/windows_window.h"
#else
namespace desktop {
// Never made where there is no Windows.
class WindowsWindow
{};
} // namespace desktop
#endif

namespace desktop {
namespace {

// Qt's own platform for Windows, where the window has a native window of Windows'.
[[maybe_unused]] bool onWindowsPlatform()
{
    // The platform plugin is chosen at run time, so a Windows build run as "offscreen" gives false
    // here though Q_OS_WIN is defined.
    return QGuiApplication::platformName() == QLatin1String("windows");
}

} // namespace

std::optional<SliderMove> ownSliderMove([[maybe_unused]] int key)
{
#ifdef Q_OS_WIN
    // The key alone decides, whatever the orientation: Page Up gives PageLower on a vertical
    // slider too.
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        return SliderMove::StepLower;
    case Qt::Key_Right:
    case Qt::Key_Down:
        return SliderMove::StepHigher;
    case Qt::Key_PageUp:
        return SliderMove::PageLower;
    case Qt::Key_PageDown:
        return SliderMove::PageHigher;
    case Qt::Key_Home:
        return SliderMove::ToMinimum;
    case Qt::Key_End:
        return SliderMove::ToMaximum;
    default:
        break;
    }
#endif
    return std::nullopt;
}

bool enterBringsNoMove()
{
#ifdef Q_OS_WIN
    return true;
#else
    return false;
#endif
}

// The outer optional tells whether there is a dialog, the inner one whether a colour was chosen.
// Testing the outer alone would take a cancel for a choice.
std::optional<std::optional<colour::ColourValue>>
chooseOwnColour([[maybe_unused]] quintptr owner, [[maybe_unused]] colour::ColourValue initial,
                [[maybe_unused]] CustomColours &custom)
{
#ifdef Q_OS_WIN
    // Windows' common colour dialog, which disables its owner while it is open.
    return chooseWindowsColour(owner, initial, custom);
#else
    // Empties the outer optional, not the inner one, so this does not read as a cancel.
    return std::nullopt;
#endif
}

std::optional<bool> showOwnMessage([[maybe_unused]] quintptr owner,
                                   [[maybe_unused]] const QString &title,
                                   [[maybe_unused]] const QString &text)
{
#ifdef Q_OS_WIN
    if (onWindowsPlatform())
        return showWindowsMessage(owner, title, text);
#endif
    // Reached on Windows too, under another Qt platform. It differs from an engaged false, a box
    // that could not be shown.
    return std::nullopt;
}

std::optional<EditCommand> trackOwnEditMenu([[maybe_unused]] quintptr owner,
                                            [[maybe_unused]] std::optional<QPoint> clientPlace,
                                            [[maybe_unused]] const EditState &state)
{
#ifdef Q_OS_WIN
    if (onWindowsPlatform())
        return trackWindowsEditMenu(owner, clientPlace, state);
#endif
    return std::nullopt;
}

// Goes by the system alone, so it is true on Windows even where placeOuter() returns false for an
// inactive window.
bool keepsOuterRectangle()
{
#ifdef Q_OS_WIN
    return true;
#else
    return false;
#endif
}

OwnWindow::OwnWindow()
{
#ifdef Q_OS_WIN
    // Decided once, at construction: QGuiApplication must exist by then, as it loads the platform
    // plugin.
    if (onWindowsPlatform())
        m_windows = std::make_unique<WindowsWindow>();
#endif
}

// Defaulted here and not in the header, because unique_ptr needs the complete WindowsWindow to
// delete it.
OwnWindow::~OwnWindow() = default;

OwnWindow::Seen OwnWindow::see([[maybe_unused]] const void *message)
{
#ifdef Q_OS_WIN
    if (m_windows)
        return m_windows->see(message);
#endif
    // An empty Seen has no answer, so the message goes on to Qt.
    return {};
}

void OwnWindow::shown([[maybe_unused]] quintptr window)
{
#ifdef Q_OS_WIN
    if (m_windows)
        m_windows->shown(window);
#endif
}

bool OwnWindow::showsFocusCues() const
{
#ifdef Q_OS_WIN
    if (m_windows)
        return m_windows->showsFocusCues();
#endif
    return true;
}

bool OwnWindow::placeOuter([[maybe_unused]] quintptr window,
                           [[maybe_unused]] const QRect &device) const
{
#ifdef Q_OS_WIN
    // The member only tells that the window is active; the placing itself needs just the native
    // handle.
    if (m_windows)
        return placeWindowsOuter(window, device);
#endif
    return false;
}

} // namespace desktop
