// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// Screen sampling on a wlroots compositor, in a headless sway of the test run's own (started by
// sway/with-sway): an overlay over every output for the pointer, the compositor's copy of the
// pixel under it. The known picture covers every output above the picker's window; the pointer
// is a virtual device, the keys come from wtype.
#include "../picker_fixture.h"
#include "platform/desktop/colours.h"
#include "platform/desktop/wayland/wayland_screen.h"
#include "platform/desktop/wlroots/wlr_screen.h"
#include "tests/support/sway_client.h"

#if MIRVAL_HAVE_PORTAL
#include "platform/desktop/portal/portal_screen.h"

#include <QDBusConnection>
#endif

#include <QImage>
#include <QProcess>

#include <ostream>
#include <vector>

using namespace colour;
using namespace Qt::Literals::StringLiterals;

namespace {

void swaymsg(const QString &command)
{
    QProcess swaymsg;
    swaymsg.setStandardOutputFile(QProcess::nullDevice());
    swaymsg.start(u"swaymsg"_s, QProcess::splitCommand(command));
    swaymsg.waitForFinished();
}

// The first two outputs as every test but the fractional ones has them.
const QString firstOutput = u"output HEADLESS-1 mode 1280x720 position 0 0 scale 1"_s;
const QString secondOutput = u"output HEADLESS-2 mode 800x600 position 1280 0 scale 1"_s;

// The outputs, made once for the whole run: the first as sway starts it, a second beside it, and
// a third at scale 2.
void arrangeOutputs()
{
    static bool arranged = false;
    if (std::exchange(arranged, true))
        return;
    for (const QString &command :
         {u"create_output"_s, u"create_output"_s, firstOutput, secondOutput,
          u"output HEADLESS-3 mode 800x600 position 2080 0 scale 2"_s})
        swaymsg(command);
}

// A keyboard on the seat all along, as a real one is: a virtual keyboard of wtype's that does
// nothing for an hour. The keys themselves come from further wtype runs.
QProcess &restingKeyboard()
{
    static QProcess *keyboard = new QProcess(QCoreApplication::instance());
    if (keyboard->state() == QProcess::NotRunning) {
        keyboard->start(u"wtype"_s, {u"-s"_s, u"3600000"_s});
        keyboard->waitForStarted();
    }
    return *keyboard;
}

class SwayTest : public PickerTest
{
protected:
    static void SetUpTestSuite()
    {
        arrangeOutputs();
        restingKeyboard();
    }
    static void TearDownTestSuite()
    {
        restingKeyboard().kill();
        restingKeyboard().waitForFinished();
    }

    void SetUp() override
    {
        PickerTest::SetUp();
        m_client = std::make_unique<sway::Client>();
        ASSERT_TRUE(m_client->isReady()) << "the known picture is on every output";
        ASSERT_EQ(m_client->outputs(), 3);
        ASSERT_EQ(m_client->scaleOf(2), 2);
    }

    void TearDown() override
    {
        if (window.isSampling())
            window.setSampling(false);
        m_client.reset();
        PickerTest::TearDown();
    }

    desktop::WlrScreen *overlay() const
    {
        auto *screen = dynamic_cast<desktop::WaylandScreen *>(picker->sampling().screen());
        return screen ? dynamic_cast<desktop::WlrScreen *>(screen->chosen()) : nullptr;
    }

    // Sampling on, through "С экрана", with the overlay over every output.
    void startSampling()
    {
        QTest::mouseClick(window.Command, Qt::LeftButton);
        ASSERT_TRUE(window.isSampling());
        ASSERT_TRUE(QTest::qWaitFor([&] { return overlay() != nullptr; }, patience::eventMs))
            << "the compositor's screen copy is chosen";
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return overlay()->overlaysShown() == 3; }, patience::eventMs));
        m_client->roundTrip();
    }

    bool showsColour(Channels c, int milliseconds = patience::eventMs)
    {
        return QTest::qWaitFor(
            [&] {
                return channels() == c && window.Text7->text() == webForm(c) &&
                       window.Text1->text() == decimalForm(compose(c));
            },
            milliseconds);
    }

    // Moves the pointer to device pixel (x, y) of the output and waits for its colour.
    ::testing::AssertionResult readsAt(int output, int x, int y, int variant = 0)
    {
        m_client->movePointer(output, x, y);
        const Channels wanted = sway::pictureColour(output, x, y, variant);
        if (showsColour(wanted))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "output " << output << " at (" << x << ", " << y << "): wanted "
               << webForm(wanted).toStdString() << ", shown " << webForm(channels()).toStdString();
    }

    // Sampling ended by the user on the overlay: the colour of the place stays, nothing of the
    // overlay is left, and the press reached nothing under it.
    void expectEndedKeeping(Channels kept, int pressesBefore)
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isSampling(); }, patience::eventMs));
        EXPECT_EQ(overlay()->overlaysShown(), 0);
        letTicksPass(5);
        EXPECT_EQ(channels(), kept);
        m_client->roundTrip();
        EXPECT_EQ(m_client->presses(), pressesBefore) << "the press went to the overlay alone";
        // The picture under it has the pointer again: no overlay is left on the compositor.
        const int before = m_client->pointerEvents();
        m_client->movePointer(0, 300, 200);
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return m_client->pointerEvents() > before; }, patience::eventMs));
        letTicksPass(5);
        EXPECT_EQ(channels(), kept) << "sampling stays off";
    }

    std::unique_ptr<sway::Client> m_client;
};

// The whole screen as the compositor shows it, as grim reads it: on a headless output the
// pointer is drawn into the picture.
QImage screenshot()
{
    QProcess grim;
    grim.start(u"grim"_s, {u"-t"_s, u"ppm"_s, u"-"_s});
    (void)QTest::qWaitFor([&] { return grim.state() == QProcess::NotRunning; }, patience::eventMs);
    return grim.exitCode() == 0 ? QImage::fromData(grim.readAllStandardOutput(), "PPM") : QImage();
}

// The overlay shows nothing: the screen while sampling is the screen before it, but for the
// pointer's own picture (a crosshair in place of the arrow), one box of at most a cursor's size.
// Both screenshots are kept with the session's logs.
TEST_F(SwayTest, TheOverlayChangesNothingOnTheScreenButThePointer)
{
    m_client->movePointer(0, 640, 360); // where it is read below
    const QImage before = screenshot();
    ASSERT_FALSE(before.isNull());
    startSampling();
    ASSERT_TRUE(readsAt(0, 640, 360));
    const QImage during = screenshot();
    ASSERT_EQ(during.size(), before.size());
    QRect changed;
    for (int y = 0; y < before.height(); ++y) {
        const auto *a = reinterpret_cast<const QRgb *>(before.constScanLine(y));
        const auto *b = reinterpret_cast<const QRgb *>(during.constScanLine(y));
        for (int x = 0; x < before.width(); ++x) {
            if (a[x] != b[x])
                changed |= QRect(x, y, 1, 1);
        }
    }
    // grim draws every output at the highest scale, 2 here; a cursor is 24 to 32 pixels a side.
    EXPECT_LE(changed.width(), 2 * 32) << "changed: " << changed.x() << ", " << changed.y();
    EXPECT_LE(changed.height(), 2 * 32) << "changed: " << changed.x() << ", " << changed.y();
    const QString logs = qEnvironmentVariable("SWAY_TESTBED_LOG");
    before.save(logs + u"/before-sampling.png"_s);
    during.save(logs + u"/sampling.png"_s);
}

// Forty-eight places over the first output, its edges and corners among them.
TEST_F(SwayTest, EveryPlaceOfTheFirstOutputIsReadExactly)
{
    startSampling();
    const QSize size = m_client->logicalSizeOf(0);
    for (int row = 0; row < 6; ++row) {
        for (int column = 0; column < 8; ++column) {
            const int x = column * (size.width() - 1) / 7 + (row % 2) * 3;
            const int y = row * (size.height() - 1) / 5;
            EXPECT_TRUE(readsAt(0, std::min(x, size.width() - 1), y));
        }
    }
    EXPECT_GE(overlay()->copiesReceived(), 48u);
}

TEST_F(SwayTest, TheSecondOutputIsReadExactly)
{
    startSampling();
    for (const QPoint place : {QPoint(0, 0), QPoint(799, 599), QPoint(400, 300), QPoint(1, 598),
                               QPoint(798, 1), QPoint(257, 513)})
        EXPECT_TRUE(readsAt(1, place.x(), place.y()));
}

// At scale 2 one logical pixel is four device pixels, each of another colour: each is read
// where the pointer is over it.
TEST_F(SwayTest, EachDevicePixelOfAScaleTwoOutputIsRead)
{
    startSampling();
    for (const QPoint logical :
         {QPoint(0, 0), QPoint(200, 150), QPoint(399, 299), QPoint(131, 7)}) {
        for (const QPoint within : {QPoint(0, 0), QPoint(1, 0), QPoint(0, 1), QPoint(1, 1)}) {
            const QPoint device = logical * 2 + within;
            EXPECT_TRUE(readsAt(2, device.x(), device.y()));
        }
    }
}

// At a fractional scale a logical pixel spans a device pixel and a part of the next: each is
// read where the pointer is over it, in the middle of an output and along each of its edges, on
// two outputs at different scales at once.
struct FractionalScales
{
    const char *name;
    QSize firstMode;
    const char *firstScale;
    QSize secondMode;
    const char *secondScale;

    friend void PrintTo(const FractionalScales &scales, std::ostream *out) { *out << scales.name; }
};

class SwayFractional : public SwayTest, public ::testing::WithParamInterface<FractionalScales>
{
protected:
    void TearDown() override
    {
        SwayTest::TearDown();
        swaymsg(firstOutput);
        swaymsg(secondOutput);
    }
};

// A block of 5 x 5 device pixels inside, and on each edge runs of four device pixels at either
// end and in the middle, the outermost row or column and the one beside it.
std::vector<QPoint> blocksAndEdges(QSize device)
{
    std::vector<QPoint> places;
    const int w = device.width(), h = device.height();
    for (int y = h / 3 + 1; y < h / 3 + 6; ++y) {
        for (int x = w / 3 + 1; x < w / 3 + 6; ++x)
            places.emplace_back(x, y);
    }
    for (const int start : {0, w / 2 - 2, w - 4}) {
        for (int x = start; x < start + 4; ++x) {
            for (const int y : {0, 1, h - 2, h - 1})
                places.emplace_back(x, y);
        }
    }
    for (const int start : {2, h / 2 - 2, h - 6}) {
        for (int y = start; y < start + 4; ++y) {
            for (const int x : {0, 1, w - 2, w - 1})
                places.emplace_back(x, y);
        }
    }
    return places;
}

TEST_P(SwayFractional, EveryDevicePixelOfABlockAndOfTheEdgesIsRead)
{
    const FractionalScales &scales = GetParam();
    m_client.reset();
    swaymsg(u"output HEADLESS-1 mode %1x%2 position 0 0 scale %3"_s.arg(scales.firstMode.width())
                .arg(scales.firstMode.height())
                .arg(QString::fromLatin1(scales.firstScale)));
    swaymsg(
        u"output HEADLESS-2 mode %1x%2 position 1400 0 scale %3"_s.arg(scales.secondMode.width())
            .arg(scales.secondMode.height())
            .arg(QString::fromLatin1(scales.secondScale)));
    m_client = std::make_unique<sway::Client>();
    ASSERT_TRUE(m_client->isReady());
    ASSERT_EQ(m_client->deviceSizeOf(0), scales.firstMode);
    ASSERT_EQ(m_client->deviceSizeOf(1), scales.secondMode);
    startSampling();
    for (const int output : {0, 1}) {
        int wrong = 0, read = 0;
        // Each wrong read waits for a colour that does not come: a few are enough to show it.
        for (const QPoint place : blocksAndEdges(m_client->deviceSizeOf(output))) {
            ++read;
            const auto result = readsAt(output, place.x(), place.y());
            if (!result && ++wrong <= 5)
                ADD_FAILURE() << result.message();
            if (wrong > 5)
                break;
        }
        EXPECT_EQ(wrong, 0) << "output " << output << ": " << read - wrong << " of " << read
                            << " device pixels read exactly";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Scales, SwayFractional,
    ::testing::Values(FractionalScales{"x1_25", {1280, 720}, "1.25", {1200, 900}, "1.5"},
                      FractionalScales{"x1_5", {1920, 1080}, "1.5", {1400, 1050}, "1.75"},
                      FractionalScales{"x1_75", {1680, 1050}, "1.75", {1000, 750}, "1.25"},
                      FractionalScales{"x2", {2560, 1440}, "2", {1200, 900}, "1.5"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(SwayTest, AChangeUnderAStillPointerIsRead)
{
    startSampling();
    ASSERT_TRUE(readsAt(0, 640, 360));
    m_client->showVariant(1);
    EXPECT_TRUE(showsColour(sway::pictureColour(0, 640, 360, 1)));
    m_client->showVariant(0);
    EXPECT_TRUE(showsColour(sway::pictureColour(0, 640, 360, 0)));
}

TEST_F(SwayTest, APressOnTheOverlayEndsSamplingAndKeepsTheColour)
{
    startSampling();
    ASSERT_TRUE(readsAt(1, 123, 456));
    const int presses = m_client->presses();
    m_client->click();
    expectEndedKeeping(sway::pictureColour(1, 123, 456), presses);
    // "С экрана" starts it again, with the overlay back.
    startSampling();
    EXPECT_TRUE(readsAt(0, 10, 20));
}

class SwayKeyTest : public SwayTest, public ::testing::WithParamInterface<const char *>
{};

TEST_P(SwayKeyTest, AKeyOnTheOverlayEndsSamplingAndKeepsTheColour)
{
    startSampling();
    ASSERT_TRUE(readsAt(0, 1000, 100));
    const int presses = m_client->presses();
    ASSERT_EQ(QProcess::execute(u"wtype"_s, {u"-k"_s, QString::fromLatin1(GetParam())}), 0);
    expectEndedKeeping(sway::pictureColour(0, 1000, 100), presses);
}

INSTANTIATE_TEST_SUITE_P(Keys, SwayKeyTest, ::testing::Values("Escape", "space", "Return"));

// Switched off by the picker's own road, the overlay goes too.
TEST_F(SwayTest, SwitchingOffTakesTheOverlayAway)
{
    startSampling();
    ASSERT_TRUE(readsAt(0, 50, 60));
    window.setSampling(false);
    EXPECT_EQ(overlay()->overlaysShown(), 0);
    const int before = m_client->pointerEvents();
    m_client->movePointer(0, 70, 80);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return m_client->pointerEvents() > before; }, patience::eventMs));
}

// A drag from the hue strip reads the window's own drawing and lays no overlay over it.
TEST_F(SwayTest, TheHueStripDragReadsTheStripWithoutAnOverlay)
{
    window.ToRGB(compose(1, 2, 3));
    const QRect strip = window.Image1->rect();
    const QPoint first(strip.width() / 4, strip.height() / 2);
    sendMouse(window.Image1, QEvent::MouseButtonPress, first, Qt::LeftButton, Qt::LeftButton);
    sendMouse(window.Image1, QEvent::MouseMove, first, Qt::NoButton, Qt::LeftButton);
    ASSERT_TRUE(window.isSampling());
    const auto stripAt = [&](QPoint p) {
        return desktop::fromQColor(
            window.Image1->grab(QRect(p, QSize(1, 1))).toImage().pixelColor(0, 0));
    };
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return compose(channels()) == stripAt(first); }, patience::eventMs));
    const QPoint second(strip.width() * 3 / 4, strip.height() / 2);
    sendMouse(window.Image1, QEvent::MouseMove, second, Qt::NoButton, Qt::LeftButton);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return compose(channels()) == stripAt(second); }, patience::eventMs));
    EXPECT_NE(stripAt(first), stripAt(second));
    auto *screen = dynamic_cast<desktop::WaylandScreen *>(picker->sampling().screen());
    ASSERT_TRUE(screen);
    letTicksPass(10); // time for an overlay to come, were one to
    if (auto *wlr = dynamic_cast<desktop::WlrScreen *>(screen->chosen())) {
        EXPECT_EQ(wlr->overlaysShown(), 0);
    }
    sendMouse(window.Image1, QEvent::MouseButtonRelease, second, Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(window.isSampling());
}

#if MIRVAL_HAVE_PORTAL
// A desktop portal of the test's own on the session bus, on a connection of its own, that tells
// only what its screen cast can do with the pointer: its cursor modes.
class CursorModesPortal final : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.ScreenCast")
    Q_PROPERTY(uint AvailableCursorModes READ availableCursorModes)

public:
    explicit CursorModesPortal(uint modes)
        : m_modes(modes),
          m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, u"fake-portal"_s))
    {
        m_owned = m_bus.isConnected() &&
                  m_bus.registerObject(u"/org/freedesktop/portal/desktop"_s, this,
                                       QDBusConnection::ExportAllProperties) &&
                  m_bus.registerService(u"org.freedesktop.portal.Desktop"_s);
    }
    ~CursorModesPortal() override
    {
        m_bus.unregisterService(u"org.freedesktop.portal.Desktop"_s);
        QDBusConnection::disconnectFromBus(u"fake-portal"_s);
    }
    // False where there is no session bus, or where a real portal has the name.
    bool owned() const { return m_owned; }
    uint availableCursorModes() const { return m_modes; }

private:
    uint m_modes;
    QDBusConnection m_bus;
    bool m_owned = false;
};

// The portal is the reader wherever its screen cast can give the pointer's place (cursor mode
// "metadata", 4), even on a compositor that offers the screen copy; else the overlay is.
class SwayChoice : public PickerTest, public ::testing::WithParamInterface<uint>
{};

TEST_P(SwayChoice, ThePortalIsChosenWhereItGivesThePointer)
{
    CursorModesPortal portal(GetParam());
    if (!portal.owned())
        GTEST_SKIP() << "no session bus, or a real portal on it";
    QTest::mouseClick(window.Command, Qt::LeftButton);
    auto *screen = dynamic_cast<desktop::WaylandScreen *>(picker->sampling().screen());
    ASSERT_TRUE(screen);
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->chosen() != nullptr; }, patience::eventMs));
    if (GetParam() & 4) {
        EXPECT_TRUE(dynamic_cast<desktop::PortalScreen *>(screen->chosen()));
        // This portal can do nothing more: sampling gets nothing and switches itself off.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isSampling(); }, patience::eventMs));
    } else {
        auto *overlay = dynamic_cast<desktop::WlrScreen *>(screen->chosen());
        ASSERT_TRUE(overlay);
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return overlay->overlaysShown() > 0; }, patience::eventMs));
        window.setSampling(false);
    }
}

INSTANTIATE_TEST_SUITE_P(CursorModes, SwayChoice, ::testing::Values(7u, 3u, 1u));
#endif

} // namespace

#include "sway_test.moc"
