// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// The menu key on Windows, with Windows' own input: Alt or F10 pressed and released alone enters
// the window's menu mode, as in every Windows window without a menu bar, so that the next Down
// opens the system menu instead of moving the focused slider; Alt with another key does not.
// The menu, in its own loop on the picker's thread, is read and closed from a thread of the
// test's own.
#include "../picker_fixture.h"
#include "standard_dialog.h"
#include "windows_input.h"

#include <windows.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// The commands of a menu, in order.
std::vector<UINT> commandsOf(HMENU menu)
{
    std::vector<UINT> commands;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        const UINT id = GetMenuItemID(menu, i);
        if (id != 0 && id != UINT(-1))
            commands.push_back(id);
    }
    return commands;
}

class MenuKey : public PickerTest
{
protected:
    void SetUp() override
    {
        PickerTest::SetUp();
        SetForegroundWindow(reinterpret_cast<HWND>(window.winId()));
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window, patience::eventMs));
        window.R->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.R->hasFocus(); }, patience::eventMs));
    }

    // Gives `keys` (each pressed and released; a pair is pressed one in the other), then Down,
    // and returns the commands of the menu that opened, none where none did within `waitMs`.
    std::vector<UINT> menuAfter(const std::function<void()> &keys, int waitMs)
    {
        std::vector<UINT> seen;
        std::atomic<bool> done = false;
        std::thread watching([&] {
            if (const HWND menu = standard_dialog::waitForWindow(
                    L"#32768", GetTickCount64() + ULONGLONG(waitMs))) {
                if (const auto handle =
                        reinterpret_cast<HMENU>(SendMessageW(menu, MN_GETHMENU, 0, 0)))
                    seen = commandsOf(handle);
                // Escape closes the menu, and again leaves the menu mode.
                windows_input::key(VK_ESCAPE);
                windows_input::key(VK_ESCAPE);
            }
            done = true;
        });
        keys();
        windows_input::key(VK_DOWN);
        EXPECT_TRUE(QTest::qWaitFor([&] { return done.load(); }, 2 * patience::eventMs));
        watching.join();
        return seen;
    }
};

void pressAndRelease(WORD key)
{
    windows_input::key(key);
}

TEST_F(MenuKey, AloneAltOrF10EntersTheSystemMenu)
{
    const HMENU system = GetSystemMenu(reinterpret_cast<HWND>(window.winId()), FALSE);
    const std::vector<UINT> expected = commandsOf(system);
    ASSERT_FALSE(expected.empty());
    for (const WORD key : {WORD(VK_MENU), WORD(VK_F10)}) {
        SCOPED_TRACE(key == VK_MENU ? "Alt" : "F10");
        const int before = window.R->value();
        EXPECT_EQ(menuAfter([key] { pressAndRelease(key); }, patience::eventMs), expected);
        EXPECT_EQ(window.R->value(), before) << "the Down reached the slider";
    }
}

TEST_F(MenuKey, AltWithAnotherKeyLeavesTheNextKeyToTheFocusedControl)
{
    const int before = window.R->value();
    QSignalSpy moved(window.R, &QSlider::valueChanged);
    // Alt held while Shift is pressed and released.
    const std::vector<UINT> seen = menuAfter(
        [] {
            INPUT alt{};
            alt.type = INPUT_KEYBOARD;
            alt.ki.wVk = VK_MENU;
            windows_input::send(alt);
            windows_input::key(VK_SHIFT);
            alt.ki.dwFlags = KEYEVENTF_KEYUP;
            windows_input::send(alt);
        },
        // No menu is to come: the Down is waited for on the slider instead.
        0);
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(!moved.isEmpty() || moved.wait(patience::eventMs)) << "the Down never came";
    EXPECT_NE(window.R->value(), before);
}

} // namespace
