// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// Screen sampling on a Wayland desktop, in a headless GNOME session of the test run's own: the
// desktop portal's screen cast, granted in the desktop's own dialog, and the pixel under the
// pointer read from it, for a picture of a native Wayland client whose every pixel's colour
// encodes its place.
#include "../picker_fixture.h"
#include "platform/desktop/portal/portal_screen.h"
#include "tests/support/testbed.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFile>

#include <csignal>

using namespace colour;
using namespace Qt::Literals::StringLiterals;

namespace {

using testbed::pictureAt;
using testbed::run;

class PortalTest : public PickerTest
{
protected:
    void SetUp() override
    {
        PickerTest::SetUp();
        // The known picture over the whole monitor, above the picker: a native Wayland client.
        m_picture.emplace(QStringList{u"--hide-cursor"_s});
        ASSERT_TRUE(m_picture->isShown()) << m_picture->said.toStdString();
    }
    void TearDown() override
    {
        m_picture.reset();
        PickerTest::TearDown();
    }

    desktop::PortalScreen *portal() const { return testbed::portalOf(picker->sampling().screen()); }

    void movePointer(int x, int y)
    {
        int code = 0;
        const QString reply = run(u"pointer"_s, {QString::number(x), QString::number(y)}, &code);
        ASSERT_EQ(code, 0) << reply.toStdString();
    }

    void switchSampling() { QTest::mouseClick(window.Command, Qt::LeftButton); }

    // Answers the desktop's share dialog, sharing (the monitors listed, "1,2", or the first) or
    // cancelling.
    void answerDialog(bool share, const QString &monitors = {})
    {
        int code = 0;
        QStringList arguments{u"--timeout"_s, u"20"_s};
        if (!share)
            arguments << u"--cancel"_s;
        if (!monitors.isEmpty())
            arguments << u"--source"_s << monitors;
        const QString said = run(u"answer-dialog"_s, arguments, &code);
        ASSERT_EQ(code, 0) << said.toStdString();
        if (share)
            stepAside();
    }

    // The share dialog belongs to the picker's window, which comes back above the known
    // picture when the dialog closes: it is taken out of the way of what is sampled, as a user
    // minimises it. Hidden rather than minimised: the compositor may leave a request to
    // minimise unanswered (mutter does now and then, right after the dialog closes, on a busy
    // machine), and a client cannot tell; a hidden window is gone at once. Sampling goes on.
    // The cast's first frame may still hold the window where it stood, and mutter sends later
    // frames only where the screen changes: a place under it would show the window for as long
    // as the screen stays still (a loaded machine showed it for 30 s). Once the cast runs, the
    // screen is drawn anew: the picture shown again over it, and closed.
    void stepAside()
    {
        window.hide();
        const auto streaming = [&] {
            return portal() && portal()->state() == desktop::PortalScreen::State::Streaming;
        };
        if (!QTest::qWaitFor([&] { return streaming() || !window.isSampling(); },
                             patience::eventMs) ||
            !streaming())
            return;
        const testbed::Picture again({u"--hide-cursor"_s});
        EXPECT_TRUE(again.isShown()) << again.said.toStdString();
    }

    // What the portal's backend has said of the dialog's parent window, in the session's log.
    static int parentWindowComplaints()
    {
        QFile log(qEnvironmentVariable("WAYLAND_TESTBED_LOG") + u"/dbus.log"_s);
        if (!log.open(QIODevice::ReadOnly))
            return -1;
        return int(log.readAll().count("Failed to associate portal window with parent window"));
    }

    std::optional<testbed::Picture> m_picture;

    bool showsColour(Channels c, int milliseconds = patience::eventMs)
    {
        return QTest::qWaitFor(
            [&] {
                return channels() == c && window.Text7->text() == webForm(c) &&
                       window.Text2->text() == rrggbbLiteral(c) &&
                       window.Text1->text() == decimalForm(compose(c));
            },
            milliseconds);
    }
};

// Outside the session, with no portal to ask (MIRVAL_TEST_NO_PORTAL=1: a session bus that is
// not there), sampling reads nothing, changes nothing and switches itself off; the next press
// asks again.
TEST(NoPortal, SamplingReadsNothingAndTheWindowWorks)
{
    if (qEnvironmentVariableIntValue("MIRVAL_TEST_NO_PORTAL") != 1)
        GTEST_SKIP() << "a portal is there";
    PickerApp picker;
    FRM_MIRVAL &window = picker.window;
    window.show();
    window.ToRGB(compose(1, 2, 3));
    for (int round = 0; round < 2; ++round) {
        QSignalSpy switched(window.Timer, &forms::Timer::intervalChanged);
        QTest::mouseClick(window.Command, Qt::LeftButton);
        auto *portal = testbed::portalOf(picker.sampling().screen());
        ASSERT_TRUE(portal);
        ASSERT_FALSE(switched.isEmpty()) << "the press switched sampling on";
        EXPECT_EQ(switched.front().front().toInt(), 10);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isSampling(); }, patience::eventMs))
            << "switched off again";
        EXPECT_EQ(portal->state(), desktop::PortalScreen::State::Idle);
        EXPECT_EQ(compose(window.R->value(), window.G->value(), window.B->value()),
                  compose(1, 2, 3));
    }
}

// The dialog refused, nothing changes, sampling switches itself off and the window goes on
// working; one press asks again, and the dialog comes again.
TEST_F(PortalTest, ARefusedShareChangesNothing)
{
    movePointer(300, 200);
    window.ToRGB(compose(1, 2, 3));
    switchSampling();
    ASSERT_TRUE(portal());
    EXPECT_EQ(portal()->state(), desktop::PortalScreen::State::Asking);
    answerDialog(false);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return portal()->state() == desktop::PortalScreen::State::Idle; },
                        patience::eventMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isSampling(); }, patience::eventMs));
    EXPECT_EQ(channels(), (Channels{1, 2, 3}));
    window.G->setValue(77);
    EXPECT_EQ(window.Text7->text(), u"#014D03"_s) << "the window answers";
    switchSampling();
    EXPECT_TRUE(window.isSampling());
    EXPECT_EQ(portal()->state(), desktop::PortalScreen::State::Asking) << "one press asks again";
    answerDialog(false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isSampling(); }, patience::eventMs));
}

TEST_F(PortalTest, TheSharedScreenIsSampledUnderThePointer)
{
    const int complaints = parentWindowComplaints();
    switchSampling();
    ASSERT_TRUE(portal());
    answerDialog(true);
    // The dialog was the picker's window's own.
    EXPECT_EQ(parentWindowComplaints(), complaints);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return portal()->state() == desktop::PortalScreen::State::Streaming; },
        patience::eventMs));
    // Corners and edges, and enough places in a row that a pointer place lost now and then (as
    // when a client keeps one of the compositor's buffers) would show.
    std::vector<QPoint> places{{300, 200}, {0, 0}, {1279, 1023}, {1279, 0}, {0, 1023}, {641, 3}};
    for (int i = 0; i < 40; ++i)
        places.emplace_back(40 + (i * 97) % 1200, 40 + (i * 53) % 940);
    for (const QPoint at : places) {
        movePointer(at.x(), at.y());
        EXPECT_TRUE(showsColour(pictureAt(at.x(), at.y())))
            << at.x() << "," << at.y() << ": shows " << window.Text7->text().toStdString();
    }
    switchSampling();
    EXPECT_EQ(portal()->state(), desktop::PortalScreen::State::Paused);
}

// With the pointer still, a change of the picture under it is followed; switched off, the
// stream is held still and no frame arrives, however the picture changes.
TEST_F(PortalTest, AChangeUnderAStillPointerIsFollowedAndSwitchedOffNothingArrives)
{
    switchSampling();
    ASSERT_TRUE(portal());
    answerDialog(true);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return portal()->state() == desktop::PortalScreen::State::Streaming; },
        patience::eventMs));
    // A second picture above the first, with a block that inverts itself every 300 ms.
    const testbed::Picture flipping(
        {u"--hide-cursor"_s, u"--flip"_s, u"300"_s, u"--block"_s, u"600,500"_s});
    ASSERT_TRUE(flipping.isShown()) << flipping.said.toStdString();
    movePointer(620, 530);
    const Channels plain = pictureAt(620, 530);
    const Channels inverted{255 - plain.red, 255 - plain.green, 255 - plain.blue};
    EXPECT_TRUE(showsColour(plain));
    EXPECT_TRUE(showsColour(inverted));
    EXPECT_TRUE(showsColour(plain));

    switchSampling();
    EXPECT_EQ(portal()->state(), desktop::PortalScreen::State::Paused);
    letTicksPass(10); // a frame already on its way
    const quint64 frames = portal()->framesReceived();
    letTicksPass(100); // three inversions
    EXPECT_EQ(portal()->framesReceived(), frames);

    // Switched on again, the same session goes on, without the dialog.
    switchSampling();
    EXPECT_EQ(portal()->state(), desktop::PortalScreen::State::Streaming);
    EXPECT_TRUE(showsColour(plain));
    EXPECT_TRUE(showsColour(inverted));
}

// The portal's backend ends mid-stream (killed, as a crash would end it), and with it the screen
// cast: the picker notices, switches sampling off and reads nothing meanwhile; the next press asks
// the portal again (a dialog comes where the grant cannot be restored) and reads exactly again.
TEST_F(PortalTest, AScreenCastThatEndsIsNoticedAndAskedForAgain)
{
    movePointer(10, 10); // off the dialog's rows, which a hovering pointer recolours
    switchSampling();
    ASSERT_TRUE(portal());
    answerDialog(true);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return portal()->state() == desktop::PortalScreen::State::Streaming; },
        patience::eventMs));
    movePointer(300, 200);
    ASSERT_TRUE(showsColour(pictureAt(300, 200))) << "shows " << window.Text7->text().toStdString();

    // The test bed's own backend, by the process id its private bus gives for its name: never a
    // backend of another desktop on the machine.
    const auto backend = QDBusConnection::sessionBus().interface()->servicePid(
        u"org.freedesktop.impl.portal.desktop.gnome"_s);
    ASSERT_TRUE(backend.isValid() && backend.value() > 0)
        << "the backend has no process on the bus";
    ASSERT_EQ(::kill(pid_t(backend.value()), SIGKILL), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isSampling(); }, patience::eventMs))
        << "the ended cast was not noticed";
    EXPECT_EQ(portal()->state(), desktop::PortalScreen::State::Idle);

    // The backend comes back on the portal's next call, in its own time: a portal that answers
    // that it failed meanwhile switches sampling off again, and the next press asks again.
    bool streaming = false;
    for (int press = 0; press < 3 && !streaming; ++press) {
        movePointer(10, 10);
        switchSampling();
        EXPECT_NE(portal()->state(), desktop::PortalScreen::State::Idle) << "asked again";
        int code = 0;
        const QString said = run(u"answer-dialog"_s, {u"--timeout"_s, u"25"_s}, &code);
        ASSERT_TRUE(code == 0 || code == 3) << said.toStdString(); // 3: restored, no dialog
        stepAside();
        streaming = QTest::qWaitFor(
                        [&] {
                            return portal()->state() == desktop::PortalScreen::State::Streaming ||
                                   !window.isSampling();
                        },
                        patience::eventMs) &&
                    portal()->state() == desktop::PortalScreen::State::Streaming;
    }
    ASSERT_TRUE(streaming) << "never streamed again";
    for (const QPoint at : {QPoint(600, 400), QPoint(10, 1000)}) {
        movePointer(at.x(), at.y());
        EXPECT_TRUE(showsColour(pictureAt(at.x(), at.y())))
            << at.x() << "," << at.y() << ": shows " << window.Text7->text().toStdString();
    }
    switchSampling();
}

// With two monitors (MIRVAL_TEST_MONITORS=2: the session's second monitor, 800 x 600, stands
// right of the first) and only the second one shared: a point on it reads right; a point on the
// other is not read and leaves the colour as it was, even while the picture changes where the
// pointer last was on the shared one.
TEST_F(PortalTest, APointOnTheSecondMonitorReadsRight)
{
    if (qEnvironmentVariableIntValue("MIRVAL_TEST_MONITORS") != 2)
        GTEST_SKIP() << "one monitor";
    const testbed::Picture second({u"--hide-cursor"_s, u"--output"_s, u"1"_s, u"--flip"_s, u"300"_s,
                                   u"--block"_s, u"400,300"_s});
    ASSERT_TRUE(second.isShown()) << second.said.toStdString();
    switchSampling();
    ASSERT_TRUE(portal());
    answerDialog(true, u"2"_s);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return portal()->state() == desktop::PortalScreen::State::Streaming; },
        patience::eventMs));
    // Positions on the first monitor's stream go on past its right edge, onto the second.
    const auto moveOn = [&](const QString &connector, QPoint at) {
        const int left = connector == u"Meta-1"_s ? 1280 : 0;
        movePointer(left + at.x(), at.y());
    };
    for (const QPoint at : {QPoint(100, 150), QPoint(799, 599), QPoint(0, 0)}) {
        moveOn(u"Meta-1"_s, at);
        EXPECT_TRUE(showsColour(pictureAt(at.x(), at.y())))
            << at.x() << "," << at.y() << " on the second monitor: shows "
            << window.Text7->text().toStdString();
    }
    // In the block that inverts itself every 300 ms.
    moveOn(u"Meta-1"_s, QPoint(412, 333));
    const Channels plain = pictureAt(412, 333);
    EXPECT_TRUE(showsColour(plain));
    EXPECT_TRUE(showsColour({255 - plain.red, 255 - plain.green, 255 - plain.blue}));

    moveOn(u"Meta-0"_s, QPoint(300, 200));
    QSignalSpy ticks(window.Timer, &forms::Timer::timer);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticks.count() >= 10; },
                                patience::eventMs)); // the one on its way
    const Channels last = channels();
    ticks.clear();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return ticks.count() >= 100; }, patience::eventMs)); // three flips
    EXPECT_EQ(channels(), last) << "the first monitor is not shared";
    switchSampling();
}

// With two monitors and both shared at once (GNOME's dialog lets several be ticked): points on
// either read right, the pointer going from one to the other and back.
TEST_F(PortalTest, BothSharedMonitorsAreReadRight)
{
    if (qEnvironmentVariableIntValue("MIRVAL_TEST_MONITORS") != 2)
        GTEST_SKIP() << "one monitor";
    const testbed::Picture second({u"--hide-cursor"_s, u"--output"_s, u"1"_s});
    ASSERT_TRUE(second.isShown()) << second.said.toStdString();
    switchSampling();
    ASSERT_TRUE(portal());
    answerDialog(true, u"1,2"_s);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return portal()->state() == desktop::PortalScreen::State::Streaming; },
        patience::eventMs));
    struct Place
    {
        int monitor;
        QPoint at; // on that monitor
    };
    const Place places[] = {{0, {300, 200}}, {1, {100, 150}}, {0, {1279, 1023}}, {1, {799, 599}},
                            {1, {0, 0}},     {0, {0, 0}},     {0, {641, 3}},     {1, {412, 333}}};
    for (const Place &place : places) {
        movePointer((place.monitor == 1 ? 1280 : 0) + place.at.x(), place.at.y());
        EXPECT_TRUE(showsColour(pictureAt(place.at.x(), place.at.y())))
            << place.at.x() << "," << place.at.y() << " on monitor " << place.monitor << ": shows "
            << window.Text7->text().toStdString();
    }
    switchSampling();
}

} // namespace
