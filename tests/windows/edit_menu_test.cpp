// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// A field's menu on Windows is Windows' own edit menu: held against a real edit control of the
// test's own in the same state, with Windows' own input, it shows the same items, enabled alike,
// at the same place for a right click and for the menu key, and each item does to the field what
// it does to the edit control. The menu, in its own loop on the picker's thread, is read and
// answered from a thread of the test's own.
#include "../picker_fixture.h"
#include "clipboard_text.h"
#include "standard_dialog.h"
#include "windows_input.h"

#include <windows.h>

#include <atomic>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Item
{
    std::wstring text; // empty for a separator
    bool enabled = false;
    bool operator==(const Item &) const = default;
};
void PrintTo(const Item &item, std::ostream *out)
{
    *out << '"' << QString::fromStdWString(item.text).toStdString() << '"'
         << (item.enabled ? "" : " (greyed)");
}

// A menu as it was shown.
struct Shown
{
    std::vector<Item> items;
    POINT topLeft{};
};

std::vector<Item> itemsOf(HMENU menu)
{
    std::vector<Item> items;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        const UINT state = GetMenuState(menu, UINT(i), MF_BYPOSITION);
        wchar_t text[128] = {};
        if (!(state & MF_SEPARATOR))
            GetMenuStringW(menu, UINT(i), text, 128, MF_BYPOSITION);
        items.push_back({text, !(state & (MF_GRAYED | MF_DISABLED))});
    }
    return items;
}

void setClipboardText(const std::wstring &text)
{
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    if (!text.empty()) {
        const HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
        std::memcpy(GlobalLock(data), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
        GlobalUnlock(data);
        SetClipboardData(CF_UNICODETEXT, data);
    }
    CloseClipboard();
}

// Gives `open`, input that opens a menu of this process, reads the menu, and closes it: by a
// click on the item at `choose` where given, by Escape otherwise. Nothing where none opened.
std::optional<Shown> menuAfter(const std::function<void()> &open, std::optional<int> choose = {})
{
    std::optional<Shown> shown;
    std::atomic<bool> done = false;
    std::thread answering([&] {
        const HWND window =
            standard_dialog::waitForWindow(L"#32768", GetTickCount64() + patience::eventMs);
        if (window) {
            const auto menu = reinterpret_cast<HMENU>(SendMessageW(window, MN_GETHMENU, 0, 0));
            RECT place{};
            GetWindowRect(window, &place);
            shown = Shown{itemsOf(menu), {place.left, place.top}};
            RECT item{};
            if (choose && GetMenuItemRect(nullptr, menu, UINT(*choose), &item)) {
                const POINT middle{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
                windows_input::mouse(0, middle);
                windows_input::mouse(MOUSEEVENTF_LEFTDOWN, middle);
                windows_input::mouse(MOUSEEVENTF_LEFTUP, middle);
                // A greyed item leaves the menu open.
                if (!standard_dialog::waitUntilClosed(window))
                    ADD_FAILURE() << "the click on item " << *choose << " left the menu open";
            }
            // A menu left open would hold the picker's thread in its loop for good.
            for (int attempt = 0; attempt < 3 && IsWindow(window); ++attempt) {
                windows_input::key(VK_ESCAPE);
                standard_dialog::waitUntilClosed(window);
            }
        }
        done = true;
    });
    open();
    EXPECT_TRUE(QTest::qWaitFor([&] { return done.load(); }, 3 * patience::eventMs));
    answering.join();
    return shown;
}

// A field's state: its text and the selection in it, and whether a key was typed into it last
// (which leaves something to undo).
struct State
{
    const char *name;
    std::wstring text;
    int start, end; // the selection, or the caret at `end`
    std::optional<wchar_t> typed;
    std::wstring clipboard;
};
void PrintTo(const State &state, std::ostream *out)
{
    *out << state.name;
}

// A real edit control, in a window of its own beside the picker.
class ReferenceEdit
{
public:
    ReferenceEdit()
    {
        WNDCLASSW frameClass{};
        frameClass.lpfnWndProc = DefWindowProcW;
        frameClass.hInstance = GetModuleHandleW(nullptr);
        frameClass.lpszClassName = L"ReferenceEditFrame";
        RegisterClassW(&frameClass); // once for the process; again it fails, and the class stays
        m_frame = CreateWindowExW(0, frameClass.lpszClassName, L"reference",
                                  WS_OVERLAPPEDWINDOW | WS_VISIBLE, 640, 560, 400, 160, nullptr,
                                  nullptr, nullptr, nullptr);
        m_edit =
            CreateWindowExW(0, L"Edit", L"", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, 20,
                            20, 300, 40, m_frame, nullptr, nullptr, nullptr);
    }
    ~ReferenceEdit() { DestroyWindow(m_frame); }
    HWND edit() const { return m_edit; }

    POINT middle() const
    {
        RECT client{};
        GetClientRect(m_edit, &client);
        POINT middle{client.left + (client.right - client.left) / 2,
                     client.top + (client.bottom - client.top) / 2};
        ClientToScreen(m_edit, &middle);
        return middle;
    }
    std::wstring text() const
    {
        wchar_t text[256] = {};
        GetWindowTextW(m_edit, text, 256);
        return text;
    }
    std::pair<int, int> selection() const
    {
        DWORD start = 0, end = 0;
        SendMessageW(m_edit, EM_GETSEL, WPARAM(&start), LPARAM(&end));
        return {int(start), int(end)};
    }

private:
    HWND m_frame = nullptr;
    HWND m_edit = nullptr;
};

// The picker's RRGGBB entry beside a real edit control.
class FieldAndEdit : public PickerTest
{
protected:
    void SetUp() override
    {
        PickerTest::SetUp();
        field = window.Text8;
        ASSERT_TRUE(reference.edit());
    }

    // The middle of the field's device pixels on the screen.
    POINT fieldMiddle() const
    {
        const qreal ratio = field->devicePixelRatioF();
        const QPoint origin = field->mapTo(field->window(), QPoint());
        const int left = qRound(origin.x() * ratio),
                  right = qRound((origin.x() + field->width()) * ratio);
        const int top = qRound(origin.y() * ratio),
                  bottom = qRound((origin.y() + field->height()) * ratio);
        POINT middle{left + (right - left) / 2, top + (bottom - top) / 2};
        ClientToScreen(reinterpret_cast<HWND>(window.winId()), &middle);
        return middle;
    }

    void focusField()
    {
        SetForegroundWindow(reinterpret_cast<HWND>(window.winId()));
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window, patience::eventMs));
        field->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return field->hasFocus(); }, patience::eventMs));
    }
    void focusReference()
    {
        SetForegroundWindow(GetParent(reference.edit()));
        SetFocus(reference.edit());
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return GetFocus() == reference.edit(); }, patience::eventMs));
    }

    // Both holding the text of `state`, and the clipboard its text.
    void enter(const State &state)
    {
        ASSERT_NO_FATAL_FAILURE(focusReference());
        SetWindowTextW(reference.edit(), state.text.c_str());
        if (state.typed) {
            SendMessageW(reference.edit(), EM_SETSEL, state.text.size(), state.text.size());
            windows_input::key(VkKeyScanW(*state.typed) & 0xff);
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return reference.text() == state.text + *state.typed; }, patience::eventMs));
        }

        ASSERT_NO_FATAL_FAILURE(focusField());
        field->setText(QString::fromStdWString(state.text));
        if (state.typed) {
            field->end(false);
            windows_input::key(VkKeyScanW(*state.typed) & 0xff);
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return field->text().toStdWString() == state.text + *state.typed; },
                patience::eventMs));
        }
        ASSERT_NO_FATAL_FAILURE(setClipboardText(state.clipboard));
    }

    // The edit control focused, with the selection of `state`. (A field's selection is kept only
    // while the window is inactive, so each is selected once focused.)
    void selectInReference(const State &state)
    {
        ASSERT_NO_FATAL_FAILURE(focusReference());
        SendMessageW(reference.edit(), EM_SETSEL, state.start, state.end);
    }
    void selectInField(const State &state)
    {
        ASSERT_NO_FATAL_FAILURE(focusField());
        if (state.start == state.end)
            field->setCursorPosition(state.end);
        else
            field->setSelection(state.start, state.end - state.start);
    }

    std::optional<Shown> rightClick(POINT at, std::optional<int> choose = {})
    {
        return menuAfter(
            [at] {
                windows_input::mouse(MOUSEEVENTF_RIGHTDOWN, at);
                windows_input::mouse(MOUSEEVENTF_RIGHTUP, at);
            },
            choose);
    }

    ReferenceEdit reference;
    forms::TextBox *field = nullptr;
};

class WindowsEditMenu : public FieldAndEdit, public ::testing::WithParamInterface<State>
{};

const State states[] = {
    {"CaretAtTheEndAndTextOnTheClipboard", L"FF8000", 6, 6, {}, L"12"},
    {"AllSelectedAndAnEmptyClipboard", L"FF8000", 0, 6, {}, L""},
    {"PartSelectedAfterATypedKey", L"FF800", 2, 4, L'0', L"12"},
    {"Empty", L"", 0, 0, {}, L"12"},
};

TEST_P(WindowsEditMenu, ARightClickShowsTheEditControlsMenuAtThePointer)
{
    const State &state = GetParam();
    ASSERT_NO_FATAL_FAILURE(enter(state));
    const POINT referenceAt = reference.middle();
    ASSERT_NO_FATAL_FAILURE(selectInReference(state));
    const std::optional<Shown> expected = rightClick(referenceAt);
    ASSERT_TRUE(expected) << "the edit control showed no menu";

    ASSERT_NO_FATAL_FAILURE(selectInField(state));
    const POINT at = fieldMiddle();
    const std::optional<Shown> shown = rightClick(at);
    ASSERT_TRUE(shown) << "the field showed no Windows menu";
    EXPECT_EQ(shown->items, expected->items);
    EXPECT_EQ(shown->topLeft.x - at.x, expected->topLeft.x - referenceAt.x);
    EXPECT_EQ(shown->topLeft.y - at.y, expected->topLeft.y - referenceAt.y);
}

TEST_P(WindowsEditMenu, TheMenuKeyShowsItInTheMiddleOfTheField)
{
    ASSERT_NO_FATAL_FAILURE(enter(GetParam()));
    ASSERT_NO_FATAL_FAILURE(selectInReference(GetParam()));
    const std::optional<Shown> expected = menuAfter([] { windows_input::key(VK_APPS); });
    ASSERT_TRUE(expected) << "the edit control showed no menu";

    ASSERT_NO_FATAL_FAILURE(selectInField(GetParam()));
    const std::optional<Shown> shown = menuAfter([] { windows_input::key(VK_APPS); });
    ASSERT_TRUE(shown) << "the field showed no Windows menu";
    EXPECT_EQ(shown->items, expected->items);
    const POINT referenceMiddle = reference.middle(), middle = fieldMiddle();
    EXPECT_EQ(shown->topLeft.x - middle.x, expected->topLeft.x - referenceMiddle.x);
    EXPECT_EQ(shown->topLeft.y - middle.y, expected->topLeft.y - referenceMiddle.y);
}

INSTANTIATE_TEST_SUITE_P(Windows, WindowsEditMenu, ::testing::ValuesIn(states),
                         [](const ::testing::TestParamInfo<State> &info) {
                             return std::string(info.param.name);
                         });

// Each item chosen, on the field and on the edit control: the same text, selection and
// clipboard after it.
struct Choice
{
    const char *name;
    int position; // of the item in the menu
    State state;
};
using WindowsEditMenuItem = FieldAndEdit;

TEST_F(WindowsEditMenuItem, DoesWhatItDoesOnTheEditControl)
{
    const Choice choices[] = {
        {"Undo", 0, {"", L"FF800", 5, 5, L'0', L""}},
        {"Cut", 2, {"", L"FF8000", 2, 4, {}, L""}},
        {"Copy", 3, {"", L"FF8000", 2, 4, {}, L""}},
        {"Paste", 4, {"", L"FF8000", 0, 2, {}, L"12"}},
        {"Delete", 5, {"", L"FF8000", 0, 2, {}, L"12"}},
        {"SelectAll", 7, {"", L"FF8000", 3, 3, {}, L""}},
    };
    for (const Choice &choice : choices) {
        SCOPED_TRACE(choice.name);
        ASSERT_NO_FATAL_FAILURE(enter(choice.state));
        ASSERT_NO_FATAL_FAILURE(selectInReference(choice.state));
        ASSERT_TRUE(rightClick(reference.middle(), choice.position));
        const std::wstring expectedText = reference.text();
        const auto [start, end] = reference.selection();
        const std::wstring expectedClipboard = clipboard_text::read();
        ASSERT_NO_FATAL_FAILURE(setClipboardText(choice.state.clipboard));

        ASSERT_NO_FATAL_FAILURE(selectInField(choice.state));
        ASSERT_TRUE(rightClick(fieldMiddle(), choice.position));
        // A paste takes the clipboard's text as it comes.
        EXPECT_TRUE(QTest::qWaitFor([&] { return field->text().toStdWString() == expectedText; },
                                    patience::eventMs))
            << field->text().toStdString();
        const int selectionStart =
            field->hasSelectedText() ? field->selectionStart() : field->cursorPosition();
        EXPECT_EQ(selectionStart, start);
        EXPECT_EQ(selectionStart + int(field->selectedText().size()), end);
        EXPECT_EQ(clipboard_text::read(), expectedClipboard);
    }
}

} // namespace
