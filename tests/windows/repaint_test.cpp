// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// Every change that Windows' own input makes (SendInput: keys, the wheel, clicks, drags) is on
// the screen at once. Each case starts the picker as a user does, gives it the input and then
// holds what the window has in its device context against a window made afresh in the same
// state and painted whole: each channel slider with every key of the trackbar, the wheel, a click
// on the channel and a drag, after a click on its badge; a pan slider the same way with the
// viewer open, its picture panned over the panel and the hue strip and closed again; a typed
// entry. Run at 96 and 144 DPI (Qt's 1 and 1.5).
#include "../picker_fixture.h"
#include "window_pixels.h"
#include "windows_input.h"

#include <QClipboard>
#include <QDir>

#include <windows.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using window_pixels::shown;
using windows_input::key;
using windows_input::mouse;

// Lets the event loop run until everything the input led to is painted and put in the window.
void settle()
{
    letTicksPass(5);
}

// The clipboard's picture: a gradient, each pixel its own colour.
QImage picture()
{
    QImage made(60, 40, QImage::Format_RGB32);
    for (int y = 0; y < made.height(); ++y)
        for (int x = 0; x < made.width(); ++x)
            made.setPixel(x, y, qRgb(4 * x, 6 * y, 200 - 2 * x - y));
    return made;
}

// The window's controls of the design, in one order for every window.
std::vector<QWidget *> designControls(const FRM_MIRVAL &w)
{
    return {w.Image1,  w.Label2,   w.Shape1,  w.Label4,  w.Label8,  w.Label12, w.Text1,
            w.Text2,   w.Text6,    w.Label1,  w.Label3,  w.Text9,   w.Text8,   w.Text7,
            w.R,       w.G,        w.B,       w.Label5,  w.Label6,  w.Label7,  w.Command3,
            w.Command, w.Command2, w.Slider1, w.Slider2, w.Picture2};
}

std::string nameOf(const QWidget *control)
{
    return control->accessibleName().toStdString();
}

class WindowsRepaint : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), u"windows"_qs);
        QGuiApplication::clipboard()->setImage(picture());
        // Windows' style fades a button from one look to the next where the system animates
        // client areas: off for the run of the test, so that the window holds still once it has
        // painted what changed.
        SystemParametersInfoW(SPI_GETCLIENTAREAANIMATION, 0, &m_animated, 0);
        SystemParametersInfoW(SPI_SETCLIENTAREAANIMATION, 0, nullptr, 0);
    }
    void TearDown() override
    {
        SystemParametersInfoW(SPI_SETCLIENTAREAANIMATION, 0,
                              reinterpret_cast<void *>(std::intptr_t(m_animated)), 0);
    }

    // The picker as a user starts it: shown, active, and left to paint.
    void start()
    {
        m_picker = std::make_unique<PickerApp>();
        m_lastChannel = window().R;
        window().show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window(), patience::eventMs))
            << "the window was never activated";
        settle();
    }
    FRM_MIRVAL &window() const { return m_picker->window; }

    // A place of a control (logical pixels) on the virtual screen, in device pixels.
    POINT onScreen(const QWidget *control, QPoint at) const
    {
        const qreal ratio = window().devicePixelRatioF();
        const QPoint inWindow = control->mapTo(&window(), at);
        POINT p{LONG(inWindow.x() * ratio + ratio / 2), LONG(inWindow.y() * ratio + ratio / 2)};
        ClientToScreen(reinterpret_cast<HWND>(window().winId()), &p);
        return p;
    }
    POINT middleOf(const QWidget *control) const
    {
        return onScreen(control, control->rect().center());
    }

    void click(POINT at)
    {
        mouse(0, at);
        mouse(MOUSEEVENTF_LEFTDOWN, at);
        mouse(MOUSEEVENTF_LEFTUP, at);
    }

    // A click on a channel slider's badge, which gives the slider the focus and the highlight.
    void clickBadgeOf(forms::Slider *slider)
    {
        const FRM_MIRVAL &w = window();
        click(middleOf(slider == w.R ? w.Label5 : slider == w.G ? w.Label6 : w.Label7));
        ASSERT_TRUE(QTest::qWaitFor([&] { return slider->hasFocus(); }, patience::eventMs))
            << "the badge's click never focused " << nameOf(slider);
        m_lastChannel = slider;
    }

    // "Из буфера", with a picture on the clipboard: the viewer open, the window maximised.
    void openViewer()
    {
        QSignalSpy read(&m_picker->viewer(), &ClipboardViewer::pictureRead);
        click(middleOf(window().Command2));
        ASSERT_TRUE(!read.isEmpty() || read.wait(patience::eventMs)) << "Из буфера took no click";
        ASSERT_TRUE(read.front().front().toBool()) << "no picture";
        ASSERT_TRUE(QTest::qWaitFor([&] { return window().isMaximised(); }, patience::eventMs));
        settle();
    }

    // The pointer on the window's own background, over no control, so that nothing is shown
    // hovered (a window made afresh in the same place has it there too).
    void pointerAway()
    {
        mouse(0, onScreen(&window(), window().rect().bottomRight() - QPoint(4, 4)));
        const std::vector<QWidget *> controls = designControls(window());
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return std::none_of(controls.begin(), controls.end(),
                                    [](const QWidget *c) { return c->underMouse(); });
            },
            patience::eventMs))
            << "the pointer never left the controls";
    }

    // The window's picture against that of a window made afresh in the same state: the same
    // channels, pan values and picture place, the viewer open or closed, the entry's text, the
    // badge of the last channel slider focused highlighted and the focus on the same control,
    // painted whole.
    void expectShownAsAFreshStart(const std::string &step)
    {
        SCOPED_TRACE(step + " at scale " + std::to_string(window().devicePixelRatioF()));
        ASSERT_NO_FATAL_FAILURE(pointerAway());
        settle();
        const QImage now = shown(window());
        const FRM_MIRVAL &w = window();

        PickerApp fresh;
        FRM_MIRVAL &made = fresh.window;
        made.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&made, patience::eventMs));
        for (const auto &[slider, like] : {std::pair{made.R, w.R},
                                           {made.G, w.G},
                                           {made.B, w.B},
                                           {made.Slider1, w.Slider1},
                                           {made.Slider2, w.Slider2}})
            slider->setValue(like->value());
        if (w.isMaximised()) {
            QSignalSpy read(&fresh.viewer(), &ClipboardViewer::pictureRead);
            QTest::mouseClick(made.Command2, Qt::LeftButton);
            ASSERT_TRUE(!read.isEmpty() || read.wait(patience::eventMs));
            ASSERT_TRUE(QTest::qWaitFor([&] { return made.size() == w.size(); }, patience::eventMs))
                << "not maximised alike";
        }
        made.setPanSlidersVisible(w.Slider1->isVisible());
        made.Picture2->setVisible(w.Picture2->isVisible());
        made.Picture2->setLeft(w.Picture2->left());
        made.Picture2->setTop(w.Picture2->top());
        made.Text9->setText(w.Text9->text());
        const auto like = [&, ours = designControls(w),
                           its = designControls(made)](const QWidget *control) {
            const auto at = std::find(ours.begin(), ours.end(), control);
            return at == ours.end() ? nullptr : its[std::size_t(at - ours.begin())];
        };
        like(m_lastChannel)->setFocus();
        settle();
        ASSERT_TRUE(like(w.focusWidget())) << "the focus on no control of the design";
        like(w.focusWidget())->setFocus();
        made.repaint();
        settle();
        const QImage fromFresh = shown(made);

        ASSERT_EQ(now.size(), fromFresh.size());
        QRect differing;
        int count = 0;
        for (int y = 0; y < now.height(); ++y)
            for (int x = 0; x < now.width(); ++x)
                if (now.pixel(x, y) != fromFresh.pixel(x, y)) {
                    ++count;
                    differing |= QRect(x, y, 1, 1);
                }
        if (count > 0) {
            const QString name =
                QDir::temp().filePath(QStringLiteral("repaint-%1").arg(++m_failed));
            now.save(name + u"-shown.png"_qs);
            fromFresh.save(name + u"-fresh.png"_qs);
            ADD_FAILURE() << count << " device pixels differ from a fresh start, within "
                          << differing.x() << "," << differing.y() << " " << differing.width()
                          << "x" << differing.height() << " (" << name.toStdString() << "-*.png)";
        }
    }

    // Input that must change `slider`'s value, then the window against a fresh start.
    void expectStepShown(forms::Slider *slider, const std::string &what,
                         const std::function<void()> &input)
    {
        const int before = slider->value();
        input();
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return slider->value() != before && !slider->isSliderDown(); },
                            patience::eventMs))
            << what << " never changed " << nameOf(slider) << " from " << before;
        expectShownAsAFreshStart(nameOf(slider) + ": " + what);
    }

    // The ways the mouse moves a slider: a notch of the wheel, a click on the channel beside the
    // thumb, a drag of the thumb, each toward the middle.
    using Way = std::pair<const char *, std::function<void(WindowsRepaint &, forms::Slider *)>>;
    static std::vector<Way> mouseWays()
    {
        const auto towardMiddle = [](const forms::Slider *slider) {
            return thumbRect(slider).center().x() > slider->width() / 2 ? -1 : 1;
        };
        return {
            {"a notch of the wheel",
             [](WindowsRepaint &t, forms::Slider *slider) {
                 const POINT at = t.onScreen(slider, thumbRect(slider).center());
                 t.mouse(0, at);
                 t.mouse(MOUSEEVENTF_WHEEL, at, DWORD(-WHEEL_DELTA));
             }},
            {"a click on the channel",
             [towardMiddle](WindowsRepaint &t, forms::Slider *slider) {
                 const QRect thumb = thumbRect(slider);
                 t.click(t.onScreen(
                     slider, thumb.center() + QPoint(towardMiddle(slider) * thumb.width() * 2, 0)));
             }},
            {"a drag",
             [towardMiddle](WindowsRepaint &t, forms::Slider *slider) {
                 const QPoint from = thumbRect(slider).center();
                 const int side = towardMiddle(slider);
                 t.mouse(0, t.onScreen(slider, from));
                 t.mouse(MOUSEEVENTF_LEFTDOWN, t.onScreen(slider, from));
                 for (int dx = 4; dx <= 40; dx += 4) {
                     t.mouse(0, t.onScreen(slider, from + QPoint(side * dx, 0)));
                     QTest::qWait(10);
                 }
                 t.mouse(MOUSEEVENTF_LEFTUP, t.onScreen(slider, from + QPoint(side * 40, 0)));
             }},
        };
    }
    static void mouse(DWORD flags, POINT at, DWORD data = 0)
    {
        windows_input::mouse(flags, at, data);
    }

    std::unique_ptr<PickerApp> m_picker;
    forms::Slider *m_lastChannel = nullptr;
    int m_failed = 0;
    BOOL m_animated = FALSE;
};

const std::vector<std::pair<const char *, WORD>> trackbarKeys = {
    {"Left", VK_LEFT},     {"Up", VK_UP},          {"Right", VK_RIGHT}, {"Down", VK_DOWN},
    {"Page Up", VK_PRIOR}, {"Page Down", VK_NEXT}, {"Home", VK_HOME},   {"End", VK_END}};

TEST_F(WindowsRepaint, EveryStepOfAChannelSliderIsShownAtOnce)
{
    for (int channel = 0; channel < 3; ++channel) {
        const auto slider = [&] {
            return std::array{window().R, window().G, window().B}[std::size_t(channel)];
        };
        ASSERT_NO_FATAL_FAILURE(start());
        ASSERT_NO_FATAL_FAILURE(clickBadgeOf(slider()));
        ASSERT_NO_FATAL_FAILURE(expectShownAsAFreshStart(nameOf(slider()) + ": its badge's click"));
        for (const auto &[name, virtualKey] : trackbarKeys) {
            ASSERT_NO_FATAL_FAILURE(start());
            ASSERT_NO_FATAL_FAILURE(clickBadgeOf(slider()));
            ASSERT_NO_FATAL_FAILURE(expectStepShown(slider(), name, [&] { key(virtualKey); }));
        }
        for (const auto &[name, way] : mouseWays()) {
            ASSERT_NO_FATAL_FAILURE(start());
            ASSERT_NO_FATAL_FAILURE(clickBadgeOf(slider()));
            ASSERT_NO_FATAL_FAILURE(expectStepShown(slider(), name, [&] { way(*this, slider()); }));
        }
    }
}

TEST_F(WindowsRepaint, APanSliderAndThePictureItPansAreShownAtOnce)
{
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(openViewer());
    ASSERT_NO_FATAL_FAILURE(expectShownAsAFreshStart("the viewer open"));
    // A click on the channel gives the slider the focus for the keys and moves the picture, over
    // the panel and the hue strip.
    const auto clickChannel = [&] { mouseWays()[1].second(*this, window().Slider1); };
    for (const auto &[name, virtualKey] : {std::pair{"Home", WORD(VK_HOME)}, {"End", VK_END}}) {
        ASSERT_NO_FATAL_FAILURE(start());
        ASSERT_NO_FATAL_FAILURE(openViewer());
        ASSERT_NO_FATAL_FAILURE(
            expectStepShown(window().Slider1, "a click on the channel", clickChannel));
        ASSERT_NO_FATAL_FAILURE(
            expectStepShown(window().Slider1, name, [&, k = virtualKey] { key(k); }));
    }
    for (const auto &[name, way] : mouseWays()) {
        ASSERT_NO_FATAL_FAILURE(start());
        ASSERT_NO_FATAL_FAILURE(openViewer());
        ASSERT_NO_FATAL_FAILURE(
            expectStepShown(window().Slider1, name, [&] { way(*this, window().Slider1); }));
    }
    // The picture panned over the panel and the strip, then closed by a click on it.
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(openViewer());
    clickChannel();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return window().Picture2->left() != 5772; }, patience::eventMs))
        << "the click on the channel never moved the picture";
    settle();
    click(middleOf(window().Picture2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window().Picture2->isVisible(); }, patience::eventMs))
        << "the click on the picture never closed it";
    ASSERT_NO_FATAL_FAILURE(expectShownAsAFreshStart("the viewer closed"));
}

TEST_F(WindowsRepaint, ATypedEntryIsShownAtOnce)
{
    ASSERT_NO_FATAL_FAILURE(start());
    click(middleOf(window().Text9));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window().Text9->hasFocus(); }, patience::eventMs));
    for (const char digit : std::string("65280"))
        key(WORD(digit));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return window().Text9->text() == u"65280"_qs; }, patience::eventMs));
    // Away from the field, whose caret blinks.
    ASSERT_NO_FATAL_FAILURE(clickBadgeOf(window().G));
    ASSERT_NO_FATAL_FAILURE(expectShownAsAFreshStart("65280 typed"));
}

} // namespace
