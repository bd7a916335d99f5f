// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// What the window shows and how it answers real input, read from the X server's own pixels, on a
// real X server with a window manager, at each scale factor: the viewer's edge pixels, the
// controls above a panned picture, the focus on the sliders.
#include "../picker_fixture.h"
#include "xdotool.h"

#include <QClipboard>
#include <QDeadlineTimer>
#include <QScreen>
#include <QWindow>

#include <array>
#include <cmath>
#include <set>

using namespace colour;
using namespace Qt::Literals::StringLiterals;

namespace {

class DisplayTest : public PickerTest
{
protected:
    void SetUp() override
    {
        PickerTest::SetUp();
        ASSERT_TRUE(x11::waitFor([&] { return window.windowHandle()->frameMargins().top() > 0; }))
            << "these tests need a window manager";
    }

    double ratio() const { return window.devicePixelRatioF(); }

    // A control's rectangle in the window's device pixels, each edge rounded to the nearest one.
    QRect deviceRect(const QWidget *control, QRect r) const
    {
        const QRectF inWindow(QPointF(control->mapTo(&window, r.topLeft())), QSizeF(r.size()));
        const QPoint topLeft(qRound(inWindow.left() * ratio()), qRound(inWindow.top() * ratio()));
        const QPoint end(qRound(inWindow.right() * ratio()), qRound(inWindow.bottom() * ratio()));
        return QRect(topLeft, QSize(end.x() - topLeft.x(), end.y() - topLeft.y()));
    }

    // What the screen shows of the window's client area, in device pixels, as far as it is on
    // the screen (Qt's logical size may round it a device pixel beyond).
    QImage grabWindow() const
    {
        const QSize size = (QSizeF(window.size()) * ratio()).toSize();
        const xcb_screen_t *screen = x11::screen(0);
        return x11::grabScreen(QRect(x11::clientOrigin(&window), size) &
                               QRect(0, 0, screen->width_in_pixels, screen->height_in_pixels));
    }

    // A real click with the first button at a device pixel of the window.
    void clickAt(QPoint inWindow)
    {
        const QPoint p = x11::clientOrigin(&window) + inWindow;
        x11::xdotool(
            {u"mousemove"_s, QString::number(p.x()), QString::number(p.y()), u"click"_s, u"1"_s});
    }

    // The middle of a control's rectangle `r`, in the window's device pixels.
    QPoint middle(const QWidget *control, QRect r) const { return deviceRect(control, r).center(); }

    void openViewerWith(const QImage &picture)
    {
        QSignalSpy read(&picker->viewer(), &ClipboardViewer::pictureRead);
        QGuiApplication::clipboard()->setImage(picture);
        QTest::mouseClick(window.Command2, Qt::LeftButton);
        ASSERT_TRUE(!read.isEmpty() || read.wait(patience::eventMs))
            << "the clipboard never answered";
        ASSERT_TRUE(read.front().front().toBool()) << "no picture";
        ASSERT_TRUE(x11::waitFor([&] {
            return window.isMaximised() &&
                   window.width() >= window.screen()->availableGeometry().width() * 9 / 10;
        })) << "maximised";
    }
};

// Every device pixel around the picture's edges, the pointer resting on it: the colour made
// current is the picture pixel the screen shows there; where the screen shows something else,
// nothing is picked.
TEST_F(DisplayTest, TheViewerPicksWhatItShowsOnEveryEdgePixel)
{
    QImage picture(8, 6, QImage::Format_RGB32);
    std::set<QRgb> colours;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            picture.setPixel(x, y, qRgb(20 + 25 * x, 30 + 30 * y, 200 - 10 * x - 10 * y));
            colours.insert(picture.pixel(x, y));
        }
    }
    ASSERT_NO_FATAL_FAILURE(openViewerWith(picture));
    const ColourValue unpicked = compose(1, 2, 3); // no pixel of the picture nor of the window

    // At its place, and panned to two other logical columns: each lands on other fractions of
    // a device pixel at a fractional scale.
    for (const int pan : {-1, 210, 195}) {
        if (pan >= 0) {
            window.Slider1->setValue(pan);
            QTest::mouseClick(window.Slider1, Qt::LeftButton, {},
                              thumbRect(window.Slider1).center());
        }
        SCOPED_TRACE("the box at " + std::to_string(window.Picture2->x()) + "," +
                     std::to_string(window.Picture2->y()));
        window.ToRGB(unpicked);
        const QRect box = deviceRect(window.Picture2, window.Picture2->rect());
        const QRect band = box.adjusted(-3, -3, 3, 3) & QRect(QPoint(0, 0), grabWindow().size());
        // Shown at its new place once the screen holds still, the picture in the middle and the
        // window's background beside it.
        QImage shown;
        const auto placed = [&] {
            return colours.count(shown.pixel(box.center())) > 0 &&
                   shown.pixel(box.left() - 3, box.center().y()) == qRgb(1, 2, 3);
        };
        for (QDeadlineTimer deadline(patience::eventMs);;) {
            const QImage before = shown;
            QTest::qWait(20);
            shown = grabWindow();
            if ((shown == before && placed()) || deadline.hasExpired())
                break;
        }
        ASSERT_TRUE(placed()) << "the picture never reached the screen";

        x11::EventCounter moves(window.windowHandle(), QEvent::MouseMove);
        int checked = 0, wrong = 0;
        for (int y = band.top(); y <= band.bottom(); ++y) {
            for (int x = band.left(); x <= band.right(); ++x) {
                if (box.adjusted(3, 3, -3, -3).contains(x, y))
                    continue; // the inside, picked from in the clipboard tests
                window.ToRGB(unpicked);
                x11::movePointer(0, x11::clientOrigin(&window) + QPoint(x, y));
                ASSERT_TRUE(moves.waitForNext()) << "no movement at " << x << "," << y;
                const QRgb there = shown.pixel(x, y);
                const bool isPicture = colours.count(there) > 0;
                const ColourValue expected =
                    isPicture ? compose(qRed(there), qGreen(there), qBlue(there)) : unpicked;
                ++checked;
                if (compose(channels()) != expected && ++wrong <= 5)
                    ADD_FAILURE() << "device pixel " << x - box.left() << "," << y - box.top()
                                  << " of the box at scale " << ratio() << ": shows "
                                  << (isPicture ? "the picture " : "beside it ")
                                  << decimalForm(compose(qRed(there), qGreen(there), qBlue(there)))
                                  << ", picked " << decimalForm(compose(channels()));
            }
        }
        EXPECT_EQ(wrong, 0) << "of " << checked << " device pixels";
    }
}

// A press and release on any device pixel of a pan slider is its Click, those of its outermost
// rows and columns too: whether the release is on the control is told by the device pixel
// under it, at every scale (a release rounded to a logical pixel falls off the last row at 2).
TEST_F(DisplayTest, APressAndReleaseOnAnEdgeDevicePixelOfAPanSliderIsItsClick)
{
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(qRgb(1, 2, 3));
    ASSERT_NO_FATAL_FAILURE(openViewerWith(picture));
    for (forms::Slider *slider : {window.Slider1, window.Slider2}) {
        const QRect device = deviceRect(slider, slider->rect());
        const QPoint centre = device.center();
        struct Edge
        {
            const char *what;
            QPoint at;
        };
        const Edge edges[] = {{"top row", {centre.x(), device.top()}},
                              {"bottom row", {centre.x(), device.bottom()}},
                              {"left column", {device.left(), centre.y()}},
                              {"right column", {device.right(), centre.y()}}};
        for (const Edge &edge : edges) {
            SCOPED_TRACE(slider->accessibleName().toStdString() + ", its " + edge.what +
                         " at scale " + std::to_string(ratio()));
            QSignalSpy clicked(slider, &forms::Slider::click);
            clickAt(edge.at);
            EXPECT_TRUE(!clicked.isEmpty() || clicked.wait(patience::eventMs)) << "no Click";
        }
    }
}

// Panned as far as it goes either way, a picture larger than the window leaves the three
// buttons and both pan sliders in view and answering real clicks.
TEST_F(DisplayTest, ThePanSlidersAndButtonsStayAboveAPannedPicture)
{
    QImage picture(800, 600, QImage::Format_RGB32);
    picture.fill(qRgb(12, 34, 56));
    ASSERT_NO_FATAL_FAILURE(openViewerWith(picture));

    struct Pan
    {
        int horizontal, vertical;
    };
    for (const Pan pan : {Pan{8000, 0}, Pan{0, 0}, Pan{8000, 8000}, Pan{0, 8000}}) {
        SCOPED_TRACE("panned to " + std::to_string(pan.horizontal) + "," +
                     std::to_string(pan.vertical));
        // Each slider set as a drag leaves it, then committed by a real click on its thumb.
        for (const auto &[slider, value] :
             {std::pair{window.Slider1, pan.horizontal}, std::pair{window.Slider2, pan.vertical}}) {
            slider->setValue(value);
            QSignalSpy clicked(slider, &forms::Slider::click);
            clickAt(middle(slider, thumbRect(slider)));
            ASSERT_TRUE(!clicked.isEmpty() || clicked.wait(patience::eventMs))
                << slider->accessibleName().toStdString() << " took no click";
        }
        EXPECT_EQ(window.Picture2->left(), 6000 - pan.horizontal);
        EXPECT_EQ(window.Picture2->top(), -pan.vertical);
        ASSERT_TRUE(window.Picture2->isVisible());

        // Both shown over it: on the screen each slider's groove, thumb and ticks, not the
        // picture alone.
        for (forms::Slider *slider : {window.Slider1, window.Slider2}) {
            const auto drawnPixels = [&] {
                const QImage shown = grabWindow();
                const QRect place = deviceRect(slider, slider->rect()) & shown.rect();
                int drawn = 0;
                for (int y = place.top(); y <= place.bottom(); ++y)
                    for (int x = place.left(); x <= place.right(); ++x)
                        drawn += shown.pixel(x, y) != picture.pixel(0, 0);
                return drawn > place.width() + place.height();
            };
            EXPECT_TRUE(x11::waitFor(drawnPixels))
                << slider->accessibleName().toStdString() << " is hidden under the picture";
        }

        // Each button does what it does: the palette opens, sampling switches on, the
        // clipboard is read again and the picture shown where the sliders say.
        bool paletteOpened = false;
        answerNextModal(&window, [&](QWidget *dialog) {
            paletteOpened = true;
            dialog->close();
        });
        clickAt(middle(window.Command3, window.Command3->rect()));
        EXPECT_TRUE(x11::waitFor([&] { return paletteOpened; })) << "Палитра took no click";
        // The dialog gone, also for the window manager, before the next click: a click on a
        // dialog still closing is the dialog's.
        ASSERT_TRUE(x11::waitFor([&] {
            return !QApplication::activeModalWidget() && x11::isActiveForWindowManager(&window);
        }));
        ASSERT_FALSE(window.isSampling());
        // Under a heavy load, a click right after the dialog has gone is now and then lost
        // between the server and the window manager; a second one is not, and a picture over
        // the button would take both (and close the viewer).
        for (int tries = 0; tries < 2 && !window.isSampling(); ++tries) {
            clickAt(middle(window.Command, window.Command->rect()));
            x11::waitFor([&] { return window.isSampling(); });
        }
        EXPECT_TRUE(window.isSampling()) << "С экрана took no click";
        EXPECT_TRUE(window.Picture2->isVisible());
        window.setSampling(false);
        QSignalSpy read(&picker->viewer(), &ClipboardViewer::pictureRead);
        clickAt(middle(window.Command2, window.Command2->rect()));
        EXPECT_TRUE(!read.isEmpty() || read.wait(patience::eventMs)) << "Из буфера took no click";
        ASSERT_TRUE(window.Picture2->isVisible());
        EXPECT_EQ(window.Picture2->left(), 6000 - pan.horizontal);
    }
}

// The pixels of `slider` on the screen that are highlighted (blue) outside its groove and thumb:
// its tick marks, where it shows the focus.
int highlightedTicks(const QImage &shown, const QRect &whole, const QRect &drawn)
{
    int count = 0;
    for (int y = whole.top(); y <= whole.bottom(); ++y) {
        for (int x = whole.left(); x <= whole.right(); ++x) {
            const QRgb pixel = shown.pixel(x, y);
            count += !drawn.contains(x, y) && qBlue(pixel) > qRed(pixel) + 40;
        }
    }
    return count;
}

// The focus shows on the channel slider that has it, and on no other, at start-up and as Tab
// moves it on.
TEST_F(DisplayTest, TheFocusShowsOnTheSliderThatHasIt)
{
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, patience::eventMs));
    const std::array<forms::Slider *, 3> sliders{window.R, window.G, window.B};
    for (std::size_t focused = 0; focused <= sliders.size(); ++focused) {
        if (focused > 0)
            x11::xdotool({u"key"_s, u"Tab"_s});
        ASSERT_TRUE(x11::waitFor([&] {
            return focused < sliders.size() ? sliders[focused]->hasFocus()
                                            : !sliders.back()->hasFocus();
        }));
        // What the screen shows once the window has painted what the change of focus asked
        // for; a slider left drawn as it was never changes, so the wait ends with the failure.
        std::array<int, 3> highlighted{};
        const auto showsFocus = [&] {
            const QImage shown = grabWindow();
            bool right = true;
            for (std::size_t i = 0; i < sliders.size(); ++i) {
                const forms::Slider *slider = sliders[i];
                const QRect groove = sliderPart(slider, QStyle::SC_SliderGroove);
                highlighted[i] = highlightedTicks(
                    shown, deviceRect(slider, slider->rect()),
                    deviceRect(slider, groove | thumbRect(slider)).adjusted(-2, -2, 2, 2));
                right = right && (highlighted[i] > 0) == (i == focused);
            }
            return right;
        };
        x11::waitFor(showsFocus);
        for (std::size_t i = 0; i < sliders.size(); ++i) {
            SCOPED_TRACE(sliders[i]->accessibleName().toStdString() + " with the focus on " +
                         (focused < sliders.size()
                              ? sliders[focused]->accessibleName().toStdString()
                              : std::string("BackColor")));
            if (i == focused)
                EXPECT_GT(highlighted[i], 0);
            else
                EXPECT_EQ(highlighted[i], 0);
        }
    }
}

} // namespace
