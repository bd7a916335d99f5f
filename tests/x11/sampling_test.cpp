// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// Screen sampling on a real X server: the exact physical pixel under the pointer becomes the
// current colour, at the scale factor and on the screens the test run gives.
#include "../picker_fixture.h"
#include "platform/desktop/x11/x11_screen.h"
#include "tests/support/x11_support.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QPaintEvent>
#include <QScopeGuard>
#include <QScreen>
#include <QStyleHints>

#include <algorithm>
#include <memory>
#include <vector>

#include <sys/resource.h>

using namespace colour;

namespace {

class SamplingTest : public PickerTest
{
protected:
    // Where the pattern windows go: right of the picker on the first screen, or on the screen
    // the test is about.
    static constexpr QPoint patternPlace{700, 400};

    int pixelsUnlikeAFreshPaint() { return x11::pixelsUnlikeAFreshPaint(window); }

    void startSampling()
    {
        ASSERT_EQ(window.Timer->interval(), 0);
        QTest::mouseClick(window.Command, Qt::LeftButton);
        ASSERT_EQ(window.Timer->interval(), 10);
    }

    bool showsColour(Channels c, int milliseconds = patience::eventMs)
    {
        return x11::waitFor(
            [&] {
                return channels() == c && window.Text7->text() == webForm(c) &&
                       window.Text1->text() == decimalForm(compose(c)) &&
                       window.Text2->text() == rrggbbLiteral(c) &&
                       window.Text6->text() == bbggrrLiteral(c);
            },
            milliseconds);
    }
};

TEST_F(SamplingTest, SlidersAndNotationsFollowThePixelUnderThePointer)
{
    x11::PatternWindow red(0, patternPlace, x11::solid({40, 40}, qRgb(200, 16, 40)));
    x11::PatternWindow teal(0, patternPlace + QPoint(60, 0),
                            x11::solid({40, 40}, qRgb(0, 128, 130)));
    x11::movePointer(0, patternPlace + QPoint(20, 20));
    startSampling();
    EXPECT_TRUE(showsColour({200, 16, 40}));
    x11::movePointer(0, patternPlace + QPoint(80, 20));
    EXPECT_TRUE(showsColour({0, 128, 130}));

    // Toggling off keeps the last colour, whatever the pointer moves over next.
    QTest::mouseClick(window.Command, Qt::LeftButton);
    EXPECT_EQ(window.Timer->interval(), 0);
    x11::movePointer(0, patternPlace + QPoint(20, 20));
    letTicksPass(10);
    EXPECT_EQ(channels(), (Channels{0, 128, 130}));
}

TEST_F(SamplingTest, ThePickersOwnBackgroundKeepsTheColour)
{
    window.ToRGB(compose(12, 34, 56));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, patience::eventMs));
    QSignalSpy changes(window.R, &forms::Slider::change);
    // A point of the window's own background, below the panel, once it shows the new colour.
    const QPoint own = window.mapToGlobal(QPoint(200, 300)) * window.devicePixelRatio();
    x11::movePointer(0, own);
    const desktop::X11Screen display;
    ASSERT_TRUE(x11::waitFor([&] { return display.pixel({0, own}) == compose(12, 34, 56); }));
    startSampling();
    QSignalSpy refreshes(&window, &FRM_MIRVAL::refreshed);
    EXPECT_TRUE(x11::waitFor([&] { return refreshes.count() >= 20; }));
    EXPECT_EQ(channels(), (Channels{12, 34, 56}));
    EXPECT_EQ(changes.count(), 0);
}

// Every physical pixel is reachable: a pattern of one-pixel stripes, read pixel by pixel.
TEST_F(SamplingTest, ReadsTheExactPhysicalPixel)
{
    QImage stripes(8, 4, QImage::Format_RGB32);
    for (int x = 0; x < stripes.width(); ++x)
        for (int y = 0; y < stripes.height(); ++y)
            stripes.setPixel(x, y, qRgb(10 + 30 * x, 200 - 40 * y, (x + y) % 2 ? 255 : 0));
    x11::PatternWindow pattern(0, patternPlace, stripes);
    startSampling();
    for (int y = 0; y < stripes.height(); ++y) {
        for (int x = 0; x < stripes.width(); ++x) {
            x11::movePointer(0, patternPlace + QPoint(x, y));
            const QRgb expected = stripes.pixel(x, y);
            EXPECT_TRUE(showsColour({qRed(expected), qGreen(expected), qBlue(expected)}))
                << "pixel " << x << "," << y << " at scale " << window.devicePixelRatio();
        }
    }
}

// With more than one screen: the X screen given by MIRVAL_TEST_SCREEN, or the second monitor of
// a split screen (MIRVAL_TEST_MONITORS of them), which does not start at 0, 0.
TEST_F(SamplingTest, ReadsThePixelOnAnotherScreen)
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    const int xScreen = qEnvironmentVariableIntValue("MIRVAL_TEST_SCREEN");
    if (qEnvironmentVariableIsSet("MIRVAL_TEST_MONITORS")) {
        ASSERT_EQ(screens.size(), qEnvironmentVariableIntValue("MIRVAL_TEST_MONITORS"));
    }
    if (xScreen == 0 && screens.size() < 2)
        GTEST_SKIP() << "one screen only";
    QPoint place = patternPlace;
    if (xScreen == 0) {
        const QRect second = screens.at(1)->geometry();
        ASSERT_NE(second.topLeft(), QPoint(0, 0));
        place = (second.topLeft() + QPoint(100, 100)) * screens.at(1)->devicePixelRatio();
    }
    x11::PatternWindow pattern(xScreen, place, x11::solid({20, 20}, qRgb(1, 2, 250)));
    x11::movePointer(xScreen, place + QPoint(5, 5));
    startSampling();
    EXPECT_TRUE(showsColour({1, 2, 250}));

    // And back to the first screen, to the same place where the other is a second X screen: the
    // very first tick reads the first screen's pixel, not the other's at that place (which would
    // come back in the other screen's format, unreadable, and cost the tick).
    int ticks = 0;
    QObject::connect(window.Timer, &forms::Timer::timer, &window, [&] { ++ticks; });
    x11::PatternWindow back(0, patternPlace, x11::solid({20, 20}, qRgb(90, 91, 92)));
    x11::movePointer(0, patternPlace + QPoint(5, 5));
    const int before = ticks;
    ASSERT_TRUE(x11::waitFor([&] { return ticks > before; }));
    EXPECT_EQ(channels(), (Channels{90, 91, 92})) << "the first tick after the move";
    EXPECT_TRUE(showsColour({90, 91, 92}));
}

// A colour of the test's own under the pointer, changed after every tick so that every tick
// reads a new one.
class ChangingPatch
{
public:
    ChangingPatch(FRM_MIRVAL &window, QPoint at)
    {
        m_patch = std::make_unique<x11::PatternWindow>(0, at, x11::solid({40, 40}, m_colour));
        QObject::connect(window.Timer, &forms::Timer::timer, &window, [this, at] {
            m_colour = (m_colour * 1103515245u + 12345u) & 0xFFFFFF;
            m_patch = std::make_unique<x11::PatternWindow>(
                0, at, x11::solid({40, 40}, m_colour | 0xFF000000));
        });
    }

private:
    QRgb m_colour = 0x203040;
    std::unique_ptr<x11::PatternWindow> m_patch;
};

// While the colour under the pointer changes at every tick, every tick refreshes the window
// once and leads to no more than one repaint.
TEST_F(SamplingTest, EveryTickRefreshesOnceAndRepaintsOnce)
{
    ChangingPatch patch(window, patternPlace);
    x11::movePointer(0, patternPlace + QPoint(20, 20));
    const x11::EventCounter paints(&window, QEvent::Paint);
    QSignalSpy ticks(window.Timer, &forms::Timer::timer);
    QSignalSpy refreshes(&window, &FRM_MIRVAL::refreshed);
    startSampling();
    ASSERT_TRUE(x11::waitFor([&] { return ticks.count() >= 50; }));
    QTest::mouseClick(window.Command, Qt::LeftButton);
    // The last tick's repaint.
    (void)QTest::qWaitFor([&] { return paints.count() >= ticks.count(); }, 200);
    EXPECT_EQ(refreshes.count(), ticks.count());
    EXPECT_LE(paints.count(), ticks.count() + 1) << "of " << ticks.count() << " ticks";
    EXPECT_GE(paints.count(), ticks.count() / 2) << "of " << ticks.count() << " ticks";
}

// What the window shows after many ticks of changing colours, each repainting only what changed,
// is pixel for pixel what it shows when painted whole at the colour it ended at.
TEST_F(SamplingTest, RepaintingWhatChangedShowsWhatPaintingItWholeShows)
{
    {
        // Clear of the window, whose pixels are compared.
        const QPoint place(int(window.width() * window.devicePixelRatio()) + 40, 400);
        ChangingPatch patch(window, place);
        x11::movePointer(0, place + QPoint(20, 20));
        QSignalSpy ticks(window.Timer, &forms::Timer::timer);
        startSampling();
        ASSERT_TRUE(x11::waitFor([&] { return ticks.count() >= 60; }));
        QTest::mouseClick(window.Command, Qt::LeftButton);
    }
    window.R->setFocus(); // one badge opaque, two transparent over the changing colour
    EXPECT_EQ(pixelsUnlikeAFreshPaint(), 0) << "at colour " << decimalForm(window.backColour());
}

// The window's paint events and the most rectangles any of them painted.
class PaintRegions final : public QObject
{
public:
    explicit PaintRegions(QWidget *watched) { watched->installEventFilter(this); }
    int count() const { return m_count; }
    int mostRectangles() const { return m_most; }
    const QRegion &painted() const { return m_painted; }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            const QRegion &region = static_cast<QPaintEvent *>(event)->region();
            ++m_count;
            m_most = std::max(m_most, region.rectCount());
            m_painted += region;
        }
        return false;
    }

private:
    int m_count = 0, m_most = 0;
    QRegion m_painted;
};

// What a tick with a new colour changes (the background, the badges, the thumbs, the notations)
// is painted by the window and put to the screen in a rectangle for each band of the window in
// which anything changed: the strip and its caption, the rows of notations and entries, a row
// for each slider with its badge and the gaps between them, and the background's edge beside the
// rows; 16 at most, not a rectangle for every piece between the controls. Qt paints no notation
// on its own.
TEST_F(SamplingTest, ATickIsPaintedInAFewBands)
{
    ChangingPatch patch(window, patternPlace);
    x11::movePointer(0, patternPlace + QPoint(20, 20));
    QSignalSpy ticks(window.Timer, &forms::Timer::timer);
    startSampling();
    ASSERT_TRUE(x11::waitFor([&] { return ticks.count() >= 3; }));
    const PaintRegions paints(&window);
    std::vector<std::unique_ptr<x11::EventCounter>> notationPaints;
    for (QWidget *notation : {window.Text1, window.Text2, window.Text6, window.Text7})
        notationPaints.push_back(std::make_unique<x11::EventCounter>(notation, QEvent::Paint));
    ASSERT_TRUE(x11::waitFor([&] { return ticks.count() >= 30; }));
    QTest::mouseClick(window.Command, Qt::LeftButton);
    EXPECT_GT(paints.count(), 0);
    EXPECT_LE(paints.mostRectangles(), 16);
    for (const auto &notation : notationPaints)
        EXPECT_EQ(notation->count(), 0);
}

// A notation is painted by the window while it draws its text itself and by its line edit while
// the user works in it, and leaves nothing behind as it changes hands, moves or is hidden.
TEST_F(SamplingTest, ANotationChangesHandsWithTheFocusAndLeavesNothingBehind)
{
    QStyleHints *hints = QGuiApplication::styleHints();
    const int flashTime = hints->cursorFlashTime();
    hints->setCursorFlashTime(0); // a caret that stays, as a grab shows it
    const auto restore = qScopeGuard([&] { hints->setCursorFlashTime(flashTime); });
    const x11::EventCounter ownPaints(window.Text2, QEvent::Paint);
    window.ToRGB(0x336699);
    EXPECT_EQ(pixelsUnlikeAFreshPaint(), 0) << "drawn";
    EXPECT_EQ(ownPaints.count(), 0);
    window.activateWindow();
    window.Text2->setFocus();
    ASSERT_TRUE(x11::waitFor([&] { return window.Text2->hasFocus(); }));
    EXPECT_TRUE(window.Text2->updatesEnabled());
    EXPECT_EQ(pixelsUnlikeAFreshPaint(), 0) << "focused";
    EXPECT_GT(ownPaints.count(), 0);
    window.R->setFocus();
    window.ToRGB(0x996633);
    EXPECT_FALSE(window.Text2->updatesEnabled());
    EXPECT_EQ(pixelsUnlikeAFreshPaint(), 0) << "drawn again";
    window.Text2->move(window.Text2->pos() + QPoint(5, 7));
    EXPECT_EQ(pixelsUnlikeAFreshPaint(), 0) << "moved";
    window.Text2->hide();
    EXPECT_EQ(pixelsUnlikeAFreshPaint(), 0) << "hidden";
    window.Text2->show();
    window.ToRGB(0x102030);
    EXPECT_EQ(pixelsUnlikeAFreshPaint(), 0) << "shown";
}

// The labels, the panel and the hue strip are painted by the window, beneath the controls that
// have windows of their own: Qt does not paint them, and a button pressed over the panel
// repaints itself, the panel behind its rounded corners included, without the window painting
// its place (the slider that loses the focus to it is painted again over the window).
TEST_F(SamplingTest, TheWindowPaintsItsWindowlessControlsAndAButtonRepaintsAlone)
{
    const x11::EventCounter labelPaints(window.Label2, QEvent::Paint);
    const x11::EventCounter panelPaints(window.Shape1, QEvent::Paint);
    const x11::EventCounter stripPaints(window.Image1, QEvent::Paint);
    window.ToRGB(0x336699);
    ASSERT_EQ(pixelsUnlikeAFreshPaint(), 0);
    EXPECT_EQ(labelPaints.count() + panelPaints.count() + stripPaints.count(), 0);

    const PaintRegions windowPaints(&window);
    const x11::EventCounter buttonPaints(window.Command3, QEvent::Paint);
    QTest::mousePress(window.Command3, Qt::LeftButton);
    EXPECT_EQ(pixelsUnlikeAFreshPaint(), 0) << "pressed";
    // Released off the button, which then does nothing but come up.
    QTest::mouseRelease(window.Command3, Qt::LeftButton, {}, QPoint(-5, -5));
    EXPECT_EQ(pixelsUnlikeAFreshPaint(), 0) << "released";
    EXPECT_GE(buttonPaints.count(), 2);
    EXPECT_FALSE(windowPaints.painted().intersects(window.Command3->geometry()));
}

// A button that stands on the window's background, not on the panel, shows the new background
// behind its rounded corners when the background changes.
TEST_F(SamplingTest, AButtonOnTheBackgroundShowsItsChanges)
{
    window.Command3->move(window.Command3->x(), window.Shape1->geometry().bottom() + 10);
    ASSERT_EQ(pixelsUnlikeAFreshPaint(), 0);
    window.setBackColour(0x00C000);
    EXPECT_EQ(pixelsUnlikeAFreshPaint(), 0);
}

// A windowless control that moves, is hidden or shown leaves nothing behind where it was.
TEST_F(SamplingTest, AWindowlessControlMovedOrHiddenLeavesNothingBehind)
{
    ASSERT_EQ(pixelsUnlikeAFreshPaint(), 0);
    window.Label2->move(window.Label2->pos() + QPoint(9, 3));
    EXPECT_EQ(pixelsUnlikeAFreshPaint(), 0) << "moved";
    window.Label6->hide();
    EXPECT_EQ(pixelsUnlikeAFreshPaint(), 0) << "hidden";
    window.Label6->show();
    window.Label6->setBackStyle(forms::Label::Opaque);
    EXPECT_EQ(pixelsUnlikeAFreshPaint(), 0) << "shown, opaque";
    window.Shape1->lower();
    EXPECT_EQ(pixelsUnlikeAFreshPaint(), 0) << "restacked";
}

// A windowless control's change where the window shows nothing of it asks for no repaint, and
// holds back none that follows.
TEST_F(SamplingTest, AChangeOffTheWindowHoldsBackNoRepaint)
{
    ASSERT_EQ(pixelsUnlikeAFreshPaint(), 0);
    window.Label2->move(window.width() + 50, window.Label2->y());
    ASSERT_EQ(pixelsUnlikeAFreshPaint(), 0);
    window.Label2->setCaption(QStringLiteral("elsewhere"));
    window.setBackColour(0x00C000);
    EXPECT_EQ(pixelsUnlikeAFreshPaint(), 0);
}

// Sampling off means no timer and no work: the process sleeps until something happens.
TEST_F(SamplingTest, SwitchedOffThePickerDoesNotWakeUp)
{
    QSignalSpy ticks(window.Timer, &forms::Timer::timer);
    startSampling();
    ASSERT_TRUE(ticks.wait(patience::eventMs));
    QTest::mouseClick(window.Command, Qt::LeftButton);
    ASSERT_EQ(window.Timer->interval(), 0);

    const auto wakeUps = [] {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return usage.ru_nvcsw + usage.ru_nivcsw;
    };
    // The wake-ups while the event loop waits `milliseconds` with nothing else to do.
    const auto wakeUpsOver = [&](int milliseconds) {
        QEventLoop idle;
        QTimer::singleShot(milliseconds, &idle, &QEventLoop::quit);
        const long before = wakeUps();
        idle.exec();
        return wakeUps() - before;
    };
    // Start-up, the last tick's repaint and the server's answers to it done: the process goes
    // quiet, however long a loaded machine takes for them.
    QElapsedTimer settling;
    settling.start();
    while (wakeUpsOver(200) > 2)
        ASSERT_LT(settling.elapsed(), patience::eventMs) << "the picker never went quiet";
    // The one wake-up that ends the wait, and a little slack for the server's own doings.
    EXPECT_LE(wakeUpsOver(1000), 5);
}

TEST_F(SamplingTest, AnUnreadablePixelSkipsTheTick)
{
    desktop::X11Screen display;
    const auto pointer = display.cursorPos();
    ASSERT_TRUE(pointer);
    EXPECT_FALSE(display.pixel({0, QPoint(30000, 30000)})) << "beyond the root window";
    EXPECT_FALSE(display.pixel({57, QPoint(1, 1)})) << "no such screen";
    EXPECT_TRUE(display.pixel(*pointer));
    EXPECT_EQ(display.pixelUnderPointer(), display.pixel(*pointer));
}

} // namespace
