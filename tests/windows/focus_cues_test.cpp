// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// Focus cues on Windows, with Windows set not to show them always (as it is by default; Wine's
// default shows them always): the focused control shows no focus until the keyboard is used in
// the window, at start and after the colour dialog was used with the mouse alone; Tab and the
// arrow keys show it. (A focused slider's thumb is drawn as focused either way, as a trackbar's
// is: it is not a cue.) Read as Windows' own probes do: the window's UI state (WM_QUERYUISTATE),
// and what the window shows, from its device context.
#include "../picker_fixture.h"
#include "standard_dialog.h"
#include "window_pixels.h"
#include "windows_input.h"

#include <windows.h>

namespace {

// Windows' setting, for the process (not saved): focus cues only once the keyboard is used.
class CuesHiddenByDefault : public ::testing::Environment
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(SystemParametersInfoW(SPI_SETKEYBOARDCUES, 0, nullptr, 0));
    }
};
const auto *const environment = ::testing::AddGlobalTestEnvironment(new CuesHiddenByDefault);

// Where two pictures of the window differ: the smallest rectangle of device pixels that holds
// every difference (empty where none; the whole where the sizes differ).
QRect differing(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return QRect(QPoint(), a.size().expandedTo(b.size()));
    QRect found;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                found |= QRect(x, y, 1, 1);
    return found;
}

class FocusCues : public PickerTest
{
protected:
    void SetUp() override
    {
        PickerTest::SetUp();
        SetForegroundWindow(hwnd());
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window, patience::eventMs));
    }

    HWND hwnd() const { return reinterpret_cast<HWND>(window.winId()); }
    bool cuesHidden() const { return SendMessageW(hwnd(), WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS; }

    // The place of the middle of `control` on the screen, in device pixels.
    POINT middleOf(const QWidget *control) const
    {
        const qreal ratio = control->devicePixelRatioF();
        const QPointF inWindow = QPointF(control->mapTo(&window, control->rect().center()));
        POINT at{LONG(inWindow.x() * ratio), LONG(inWindow.y() * ratio)};
        ClientToScreen(hwnd(), &at);
        return at;
    }

    // The device pixels of the red slider's thumb, which is drawn as focused or not whatever the
    // cues (as a trackbar's is), with a pixel's margin.
    QRect thumbOfR() const
    {
        const qreal ratio = window.R->devicePixelRatioF();
        const QRectF thumb(QPointF(window.R->mapTo(&window, thumbRect(window.R).topLeft())),
                           QSizeF(thumbRect(window.R).size()));
        return QRectF(thumb.topLeft() * ratio, thumb.size() * ratio)
            .toAlignedRect()
            .adjusted(-1, -1, 1, 1);
    }

    // What the window shows with the focus on `control`, given by the program, all painted.
    QImage showingFocusOn(QWidget *control)
    {
        control->setFocus(Qt::OtherFocusReason);
        EXPECT_TRUE(QTest::qWaitFor([&] { return control->hasFocus(); }, patience::eventMs));
        letTicksPass(5);
        return window_pixels::shown(window);
    }
};

TEST_F(FocusCues, NoControlShowsItsFocusUntilTheKeyboardIsUsed)
{
    EXPECT_TRUE(window.R->hasFocus()) << "the first control takes the focus at start";
    EXPECT_TRUE(cuesHidden());
    const QImage onR = showingFocusOn(window.R);
    const QImage onPalette = showingFocusOn(window.Command3);
    EXPECT_FALSE(onR.isNull());
    EXPECT_TRUE(thumbOfR().contains(differing(onR, onPalette)))
        << "a focused control showed its focus";
}

TEST_F(FocusCues, AfterTheColourDialogUsedWithTheMouseAloneTheButtonShowsNoFocus)
{
    const QImage onR = showingFocusOn(window.R);
    const POINT button = middleOf(window.Command3);
    bool cancelled = false;
    standard_dialog::answer(
        [&] {
            windows_input::mouse(MOUSEEVENTF_LEFTDOWN, button);
            windows_input::mouse(MOUSEEVENTF_LEFTUP, button);
            static_cast<void>(QTest::qWaitFor([&] { return cancelled; }, 2 * patience::eventMs));
        },
        [&](HWND dialog) {
            RECT place{};
            GetWindowRect(GetDlgItem(dialog, IDCANCEL), &place);
            const POINT middle{(place.left + place.right) / 2, (place.top + place.bottom) / 2};
            windows_input::mouse(MOUSEEVENTF_LEFTDOWN, middle);
            windows_input::mouse(MOUSEEVENTF_LEFTUP, middle);
            cancelled = standard_dialog::waitUntilClosed(dialog);
        },
        IDCANCEL);
    ASSERT_TRUE(cancelled) << "the dialog was not closed by the click on Cancel";
    // The pointer off the button, which it would show under it.
    RECT client{};
    GetClientRect(hwnd(), &client);
    POINT away{client.right / 2, client.bottom - 4};
    ClientToScreen(hwnd(), &away);
    windows_input::mouse(0, away);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.Command3->hasFocus(); }, patience::eventMs));
    letTicksPass(5);
    EXPECT_TRUE(cuesHidden());
    // The style fades the button's hover away.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return thumbOfR().contains(differing(window_pixels::shown(window), onR)); },
        patience::eventMs))
        << "the button showed its focus";
}

class FocusCuesAfterAKey : public FocusCues, public ::testing::WithParamInterface<WORD>
{};

TEST_P(FocusCuesAfterAKey, ShowTheFocus)
{
    const int value = window.R->value();
    const QImage hiddenOnPalette = showingFocusOn(window.Command3);
    const QImage hiddenOnR = showingFocusOn(window.R);
    ASSERT_TRUE(cuesHidden());

    windows_input::key(GetParam());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.R->hasFocus() || window.R->value() != value; },
                                patience::eventMs))
        << "the key never reached the window";
    EXPECT_FALSE(cuesHidden());
    window.R->setValue(value);
    EXPECT_NE(differing(showingFocusOn(window.R), hiddenOnR), QRect())
        << "the slider shows no focus";
    EXPECT_NE(differing(showingFocusOn(window.Command3), hiddenOnPalette), QRect())
        << "the button shows no focus";
}

INSTANTIATE_TEST_SUITE_P(Windows, FocusCuesAfterAKey,
                         ::testing::Values(WORD(VK_TAB), WORD(VK_RIGHT)),
                         [](const ::testing::TestParamInfo<WORD> &info) {
                             return std::string(info.param == VK_TAB ? "Tab" : "Right");
                         });

} // namespace
