// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// What the window and its controls do the desktop's own way where Qt does otherwise. On Windows
// these are Windows' own ways (windows/); elsewhere there are none, and Qt's stand. The forms
// reach the desktop's ways through here alone.
#pragma once

#include "colour/colour.h"

#include <QPoint>
#include <QRect>
#include <QString>
#include <QtGlobal>

#include <array>
#include <memory>
#include <optional>

namespace desktop {

class WindowsWindow;

// How a slider moves for a key, in either orientation.
enum class SliderMove
{
    StepLower,
    StepHigher,
    PageLower,
    PageHigher,
    ToMinimum,
    ToMaximum
};

// The move the desktop's own slider makes for the key `key` (a Qt::Key): on Windows, its
// trackbar's (Left and Up lower the value by a step, Right and Down raise it, Page Up lowers it
// by a page and Page Down raises it, Home and End go to the ends, where Qt's slider raises the
// value with Up and Page Up). Nothing where the slider takes the key as Qt's does.
std::optional<SliderMove> ownSliderMove(int key);

// Whether the pointer that comes back into the window reaches the control under it as an enter
// alone, with no move (Windows' platform drops the move at the enter's place, where Windows' own
// controls see a mouse move): a control that reports every movement takes the enter as a move.
bool enterBringsNoMove();

// The desktop's own colour dialog, modal to the native window `owner` (0 for none), opened at
// `initial` with the run's custom colours, which it keeps up to date: the colour chosen, or
// nothing for a cancel. None where the desktop has no dialog of its own.
using CustomColours = std::array<colour::ColourValue, 16>;
std::optional<std::optional<colour::ColourValue>>
chooseOwnColour(quintptr owner, colour::ColourValue initial, CustomColours &custom);

// The desktop's own message box, `text` under `title` with an OK button alone, modal to `owner`:
// whether it could be shown. None where the desktop has none of its own in use.
std::optional<bool> showOwnMessage(quintptr owner, const QString &title, const QString &text);

// The commands of a field's edit menu, and what an edit control enables them by.
enum class EditCommand
{
    None,
    Undo,
    Cut,
    Copy,
    Paste,
    Delete,
    SelectAll
};
struct EditState
{
    bool readOnly = false;
    bool canUndo = false;
    bool selection = false;     // some of the text is selected
    bool wholeSelected = false; // all of it is, or there is none
};

// The desktop's own edit menu (Windows' edit controls' menu from the system's resources) for the
// native window `owner`, until the user chooses an item (returned) or dismisses it (None). It
// opens at `clientPlace` (device pixels of the owner's client area), or at the pointer where the
// message that asked for it was given, as for a click. None where the desktop has none in use.
std::optional<EditCommand> trackOwnEditMenu(quintptr owner, std::optional<QPoint> clientPlace,
                                            const EditState &state);

// Whether the desktop keeps a top-level window's outer rectangle itself, frame included (on
// Windows): the window gives it there once shown, and waits for no window manager's frame.
bool keepsOuterRectangle();

// A top-level window the desktop's own way, where Qt's window procedure does otherwise: on
// Windows, Alt or F10 alone entering the system menu, the designed outer size again after a move
// to a monitor of another scale, and focus cues shown only once the keyboard is used. Inactive
// elsewhere.
class OwnWindow
{
public:
    OwnWindow();
    ~OwnWindow();
    Q_DISABLE_COPY_MOVE(OwnWindow)

    // A move to a monitor of another DPI: the new DPI and the top left corner of the outer
    // rectangle the desktop suggests there.
    struct DpiChange
    {
        int dpi = 96;
        QPoint topLeft;
    };
    // What a native message means for the window.
    struct Seen
    {
        // For the window to take its designed outer size again once Qt has handled it.
        std::optional<DpiChange> dpiChange;
        // For the focused control to be painted again.
        bool focusCuesChanged = false;
        // The message is answered so here, not handed to Qt.
        std::optional<qintptr> answer;
    };

    // On Qt's own platform for Windows: elsewhere (offscreen as well) the window has no native
    // window of the desktop's.
    bool active() const { return m_windows != nullptr; }
    // Sees a native message of the window before Qt handles it.
    Seen see(const void *message);
    // The window (native `window`) is shown.
    void shown(quintptr window);
    // Whether the focused control shows that it has the focus (always where inactive).
    bool showsFocusCues() const;
    // Gives the native window `window` the outer rectangle `device` (device pixels of the
    // virtual screen), frame included. False where the desktop refused, or where inactive.
    bool placeOuter(quintptr window, const QRect &device) const;

private:
    std::unique_ptr<WindowsWindow> m_windows;
};

} // namespace desktop
