// Screen sampling on a real X server: the exact physical pixel under the pointer becomes the
// current colour, at the scale factor and on the screens the test run gives.
#include "../picker_fixture.h"
#include "platform/desktop/x11_screen.h"
#include "x11_support.h"

#include <QEventLoop>
#include <QScreen>

#include <sys/resource.h>

using namespace colour;

namespace {

class SamplingTest : public PickerTest
{
protected:
    // Where the pattern windows go: right of the picker on the first screen, or on the screen
    // the test is about.
    static constexpr QPoint patternPlace{700, 400};

    void startSampling()
    {
        ASSERT_EQ(window.Timer->interval(), 0);
        QTest::mouseClick(window.Command, Qt::LeftButton);
        ASSERT_EQ(window.Timer->interval(), 10);
    }

    bool showsColour(Channels c, int milliseconds = 2000)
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
    QTest::qWait(100);
    EXPECT_EQ(channels(), (Channels{0, 128, 130}));
}

TEST_F(SamplingTest, ThePickersOwnBackgroundKeepsTheColour)
{
    window.ToRGB(compose(12, 34, 56));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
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

    // And back to the first screen.
    x11::PatternWindow back(0, patternPlace, x11::solid({20, 20}, qRgb(90, 91, 92)));
    x11::movePointer(0, patternPlace + QPoint(5, 5));
    EXPECT_TRUE(showsColour({90, 91, 92}));
}

// Sampling off means no timer and no work: the process sleeps until something happens.
TEST_F(SamplingTest, SwitchedOffThePickerDoesNotWakeUp)
{
    QSignalSpy ticks(window.Timer, &forms::Timer::timer);
    startSampling();
    ASSERT_TRUE(ticks.wait());
    QTest::mouseClick(window.Command, Qt::LeftButton);
    ASSERT_EQ(window.Timer->interval(), 0);
    QTest::qWait(200); // let start-up and the last tick settle

    const auto wakeUps = [] {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return usage.ru_nvcsw + usage.ru_nivcsw;
    };
    QEventLoop idle;
    QTimer::singleShot(1000, &idle, &QEventLoop::quit);
    const long before = wakeUps();
    idle.exec();
    // The one wake-up that ends the wait, and a little slack for the server's own doings.
    EXPECT_LE(wakeUps() - before, 5);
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
