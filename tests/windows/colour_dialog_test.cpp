// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// "Палитра" on Windows opens Windows' own colour dialog, modal to the picker's window: answered
// from a thread of the test's own as a user would, through the dialog's own controls, while the
// picker's thread is in the dialog's loop. Nothing of it reaches the registry.
#include "../picker_fixture.h"
#include "standard_dialog.h"

#include <windows.h>

#include <colordlg.h>

using namespace colour;

namespace {

// What the answering thread saw of the dialog.
struct Seen
{
    bool found = false;
    bool ownedByThePicker = false;
    bool pickerDisabled = false;
    Channels offered{-1, -1, -1};
};

// Answers the dialog that the click on "Палитра" opens: `answer` acts on it from another thread.
// If the answer leaves it open, it is cancelled once the tests' patience is over, so that a
// failing test ends.
Seen answerDialog(FRM_MIRVAL &window, std::function<void(HWND)> answer)
{
    const HWND picker = reinterpret_cast<HWND>(window.winId());
    Seen seen;
    const HWND dialog = standard_dialog::answer(
        [&] { QTest::mouseClick(window.Command3, Qt::LeftButton); },
        [&](HWND found) {
            seen.found = true;
            seen.ownedByThePicker = GetWindow(found, GW_OWNER) == picker;
            seen.pickerDisabled = !IsWindowEnabled(picker);
            seen.offered = {int(GetDlgItemInt(found, COLOR_RED, nullptr, FALSE)),
                            int(GetDlgItemInt(found, COLOR_GREEN, nullptr, FALSE)),
                            int(GetDlgItemInt(found, COLOR_BLUE, nullptr, FALSE))};
            answer(found);
        },
        IDCANCEL);
    EXPECT_FALSE(IsWindow(dialog)) << "the dialog is closed when the click returns";
    return seen;
}

// Types a colour into the dialog's red, green and blue fields, as a user would.
void typeColour(HWND dialog, Channels c)
{
    SetDlgItemInt(dialog, COLOR_RED, UINT(c.red), FALSE);
    SetDlgItemInt(dialog, COLOR_GREEN, UINT(c.green), FALSE);
    SetDlgItemInt(dialog, COLOR_BLUE, UINT(c.blue), FALSE);
}

// A key pressed in the dialog: sent where the keyboard's focus is, as the system would.
void pressKey(HWND dialog, WPARAM key)
{
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    const DWORD thread = GetWindowThreadProcessId(dialog, nullptr);
    const HWND target = GetGUIThreadInfo(thread, &info) && info.hwndFocus ? info.hwndFocus : dialog;
    PostMessageW(target, WM_KEYDOWN, key, 1);
    PostMessageW(target, WM_KEYUP, key, 1 | 0xC0000000);
}

bool registryHas(const wchar_t *key)
{
    HKEY opened = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, key, 0, KEY_READ, &opened) != ERROR_SUCCESS)
        return false;
    RegCloseKey(opened);
    return true;
}

class WindowsColourDialog : public PickerTest
{
protected:
    void SetUp() override
    {
        // A key that an earlier build left in the test prefix would hide a new one.
        RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\QtProject");
        PickerTest::SetUp();
    }
    void TearDown() override
    {
        EXPECT_FALSE(registryHas(L"Software\\QtProject")) << "Qt's settings of the dialog";
        EXPECT_FALSE(registryHas(L"Software\\MIRVAL developers"));
    }
};

TEST_F(WindowsColourDialog, OpensModalToTheWindowAtTheCurrentColourAndAppliesTheChoice)
{
    window.ToRGB(33023);
    window.MIRVAL1();
    const Seen seen = answerDialog(window, [](HWND dialog) {
        typeColour(dialog, {1, 2, 3});
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    ASSERT_TRUE(seen.found) << "no standard dialog window opened";
    EXPECT_TRUE(seen.ownedByThePicker);
    EXPECT_TRUE(seen.pickerDisabled) << "modal to the picker's window";
    EXPECT_EQ(seen.offered, (Channels{255, 128, 0}));
    EXPECT_EQ(channels(), (Channels{1, 2, 3}));
    EXPECT_EQ(window.Text2->text(), QStringLiteral("&H00010203&"));
    EXPECT_TRUE(IsWindowEnabled(reinterpret_cast<HWND>(window.winId())));
}

TEST_F(WindowsColourDialog, EscapeCancelsAndChangesNothing)
{
    window.ToRGB(33023);
    window.MIRVAL1();
    const Seen seen = answerDialog(window, [](HWND dialog) {
        typeColour(dialog, {9, 9, 9});
        pressKey(dialog, VK_ESCAPE);
    });
    ASSERT_TRUE(seen.found);
    EXPECT_EQ(channels(), (Channels{255, 128, 0}));
    EXPECT_FALSE(window.Slider1->isVisible()) << "hidden before the dialog opened";
}

// The custom colours live for the run, in the program's memory; the next opening has them.
TEST_F(WindowsColourDialog, ACustomColourLastsForTheRun)
{
    const Seen seen = answerDialog(window, [](HWND dialog) {
        typeColour(dialog, {12, 34, 56});
        // "Add to Custom Colors".
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(COLOR_ADD, BN_CLICKED),
                     LPARAM(GetDlgItem(dialog, COLOR_ADD)));
        pressKey(dialog, VK_ESCAPE);
    });
    ASSERT_TRUE(seen.found);
    EXPECT_EQ(window.CD1->customColours()[0], compose(12, 34, 56)) << "kept after a cancel";
}

} // namespace
