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

    // Gives `keys`, then Down, and returns the commands of the menu that opened (closed again by
    // Escape), none where none did: until one has opened, or, where `arrived` is given, until
    // it says that the Down reached the program elsewhere.
    std::vector<UINT> menuAfter(const std::function<void()> &keys,
                                const std::function<bool()> &arrived = {})
    {
        std::vector<UINT> seen;
        std::atomic<bool> done = false, stop = false;
        std::thread watching([&] {
            const ULONGLONG end = GetTickCount64() + patience::eventMs;
            HWND menu = nullptr;
            while (!menu && !stop && GetTickCount64() < end)
                menu = standard_dialog::waitForWindow(L"#32768", GetTickCount64() + 50);
            if (menu) {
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
        if (arrived) {
            EXPECT_TRUE(
                QTest::qWaitFor([&] { return arrived() || done.load(); }, 2 * patience::eventMs));
            stop = true;
        }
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
        EXPECT_EQ(menuAfter([key] { pressAndRelease(key); }), expected);
        EXPECT_EQ(window.R->value(), before) << "the Down reached the slider";
    }
}

// A key held while another is pressed and released.
void pressWithin(WORD held, WORD pressed)
{
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = held;
    windows_input::send(input);
    windows_input::key(pressed);
    input.ki.dwFlags = KEYEVENTF_KEYUP;
    windows_input::send(input);
}

TEST_F(MenuKey, AltWithAnotherKeyLeavesTheNextKeyToTheFocusedControl)
{
    struct Row
    {
        const char *what;
        WORD held, pressed;
    };
    // Shift pressed while Alt is held; Alt pressed while Control is held, as AltGr gives it.
    for (const Row row :
         {Row{"Alt with Shift", VK_MENU, VK_SHIFT}, Row{"Control with Alt", VK_CONTROL, VK_MENU}}) {
        SCOPED_TRACE(row.what);
        const int before = window.R->value();
        const std::vector<UINT> seen = menuAfter([row] { pressWithin(row.held, row.pressed); },
                                                 [&] { return window.R->value() != before; });
        EXPECT_TRUE(seen.empty()) << "a menu opened";
        EXPECT_NE(window.R->value(), before);
    }
}

} // namespace
