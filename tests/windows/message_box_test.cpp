// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// A click on a notation on Windows: the text is on the clipboard, and the copy is confirmed in
// Windows' own message box (a standard dialog, "#32770"), modal to the picker's window, titled
// "MIRVAL", with the system's OK button alone and no icon. Read from a thread of the test's own
// while the picker's thread is in the box's loop, and closed by a click on OK.
#include "../picker_fixture.h"
#include "clipboard_text.h"
#include "standard_dialog.h"
#include "windows_input.h"

#include <windows.h>

#include <vector>

using namespace colour;

namespace {

// What the answering thread saw of the box.
struct Seen
{
    bool found = false;
    std::wstring title;
    bool ownedByThePicker = false;
    bool pickerDisabled = false;
    std::vector<std::wstring> texts; // of its visible static controls, an icon's aside
    std::vector<std::pair<int, std::wstring>> buttons; // identifier and text of each visible one
    bool icon = false;
    std::wstring clipboard; // the clipboard's text while the box is open
    bool closedByTheClick = false;
};

void readControls(HWND box, Seen &seen)
{
    const auto visit = [](HWND control, LPARAM context) -> BOOL {
        auto &s = *reinterpret_cast<Seen *>(context);
        if (!IsWindowVisible(control))
            return TRUE;
        wchar_t name[16] = {};
        GetClassNameW(control, name, 16);
        const LONG style = GetWindowLongW(control, GWL_STYLE);
        if (_wcsicmp(name, L"Static") == 0) {
            if ((style & SS_TYPEMASK) == SS_ICON)
                s.icon = s.icon || SendMessageW(control, STM_GETICON, 0, 0) != 0;
            else if (const std::wstring text = standard_dialog::textOf(control); !text.empty())
                s.texts.push_back(text);
        } else if (_wcsicmp(name, L"Button") == 0) {
            s.buttons.emplace_back(GetDlgCtrlID(control), standard_dialog::textOf(control));
        }
        return TRUE;
    };
    EnumChildWindows(box, visit, reinterpret_cast<LPARAM>(&seen));
}

// Clicks `notation` and reads the box that confirms the copy.
Seen copy(FRM_MIRVAL &window, forms::TextBox *notation)
{
    const HWND picker = reinterpret_cast<HWND>(window.winId());
    Seen seen;
    const HWND box = standard_dialog::answer(
        [&] { QTest::mouseClick(notation, Qt::LeftButton); },
        [&](HWND found) {
            seen.found = true;
            seen.title = standard_dialog::textOf(found);
            seen.ownedByThePicker = GetWindow(found, GW_OWNER) == picker;
            seen.pickerDisabled = !IsWindowEnabled(picker);
            readControls(found, seen);
            seen.clipboard = clipboard_text::read();
            // A click on OK, as a user gives it.
            if (const HWND ok = GetDlgItem(found, IDOK)) {
                RECT place{};
                GetWindowRect(ok, &place);
                const POINT middle{(place.left + place.right) / 2, (place.top + place.bottom) / 2};
                windows_input::mouse(MOUSEEVENTF_LEFTDOWN, middle);
                windows_input::mouse(MOUSEEVENTF_LEFTUP, middle);
            }
            seen.closedByTheClick = standard_dialog::waitUntilClosed(found);
        },
        IDOK);
    EXPECT_FALSE(IsWindow(box)) << "the box is closed when the click returns";
    return seen;
}

struct Notation
{
    const char *name;
    forms::TextBox *const FRM_MIRVAL::*field;
};
void PrintTo(const Notation &notation, std::ostream *out)
{
    *out << notation.name;
}

class WindowsMessageBox : public PickerTest, public ::testing::WithParamInterface<Notation>
{};

TEST_P(WindowsMessageBox, ConfirmsTheCopyInWindowsOwnBox)
{
    window.ToRGB(compose(1, 2, 3));
    window.MIRVAL1();
    forms::TextBox *notation = window.*GetParam().field;
    const QString expected = notation->text();
    const Seen seen = copy(window, notation);
    ASSERT_TRUE(seen.found) << "no standard dialog window opened";
    EXPECT_EQ(seen.title, L"MIRVAL");
    EXPECT_TRUE(seen.ownedByThePicker);
    EXPECT_TRUE(seen.pickerDisabled) << "modal to the picker's window";
    EXPECT_EQ(seen.texts, std::vector<std::wstring>{L"Скопировано."});
    EXPECT_EQ(seen.buttons, (std::vector<std::pair<int, std::wstring>>{{IDOK, L"OK"}}));
    EXPECT_FALSE(seen.icon);
    EXPECT_EQ(seen.clipboard, expected.toStdWString()) << "copied before the box";
    EXPECT_TRUE(seen.closedByTheClick);
    EXPECT_TRUE(IsWindowEnabled(reinterpret_cast<HWND>(window.winId())));
}

INSTANTIATE_TEST_SUITE_P(
    Windows, WindowsMessageBox,
    ::testing::Values(Notation{"Text1", &FRM_MIRVAL::Text1}, Notation{"Text2", &FRM_MIRVAL::Text2},
                      Notation{"Text6", &FRM_MIRVAL::Text6}, Notation{"Text7", &FRM_MIRVAL::Text7}),
    [](const ::testing::TestParamInfo<Notation> &info) { return std::string(info.param.name); });

} // namespace
