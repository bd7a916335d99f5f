// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// Clipboard holders that answer as no well-behaved program does: one huge property, a late answer
// to an earlier request, a transfer too large for the memory the reader has, a picture that takes
// long to decode. The window keeps answering and shows only the picture it asked for last.
#include "../picker_fixture.h"
#include "clipboard_holder.h"
#include "platform/desktop/x11/x11_connection.h"
#include "xdotool.h"

#include <QClipboard>
#include <QPainter>
#include <QProcess>
#include <QSocketNotifier>

#include <cstring>
#include <memory>
#include <vector>

using namespace Qt::Literals::StringLiterals;
using x11::ClipboardHolder;

namespace {

class HostileClipboardTest : public PickerTest
{
protected:
    void SetUp() override
    {
        PickerTest::SetUp();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // Keys typed into a field one after another while `busy` holds: how many the window took
    // meanwhile, each before the next is typed.
    int keysTakenWhile(const std::function<bool()> &busy)
    {
        window.Text9->setFocus(Qt::MouseFocusReason);
        window.Text9->clear();
        int taken = 0;
        while (busy() && taken < 50) {
            x11::xdotool({u"key"_s, u"1"_s});
            if (!x11::waitFor([&] { return window.Text9->text().size() > taken; }, 10000))
                break;
            if (busy())
                ++taken; // taken while the read was still under way
        }
        return taken;
    }
};

// One property of 64 MiB is read in pieces with the event loop running in between: keys typed
// meanwhile go in, and the picture arrives whole.
TEST_F(HostileClipboardTest, OneHugePropertyIsReadWithoutFreezingTheWindow)
{
    QByteArray data = x11::png(x11::solid({64, 48}, qRgb(9, 99, 199)));
    const qsizetype picture = data.size();
    data.append(QByteArray(64 * 1024 * 1024 - picture, '\0')); // PNG readers stop at its end
    ClipboardHolder holder(ClipboardHolder::OneProperty, data);
    ASSERT_TRUE(x11::waitFor([] { return !QGuiApplication::clipboard()->ownsClipboard(); }));
    QSignalSpy read(&picker->viewer(), &ClipboardViewer::pictureRead);
    QTest::mouseClick(window.Command2, Qt::LeftButton);
    EXPECT_GE(keysTakenWhile([&] { return read.isEmpty(); }), 3);
    ASSERT_TRUE(!read.isEmpty() || read.wait(60000));
    EXPECT_TRUE(read.front().front().toBool());
    EXPECT_EQ(window.Picture2->geometry().size(), QSize(64, 48));
}

// Two reads, the holder answering only later and the earlier request last: the viewer shows the
// picture the later request was answered with, never the earlier one's.
TEST_F(HostileClipboardTest, ALateAnswerToAnEarlierRequestIsNotTaken)
{
    ClipboardHolder holder(ClipboardHolder::FormatsOnly);
    ASSERT_TRUE(x11::waitFor([] { return !QGuiApplication::clipboard()->ownsClipboard(); }));
    QSignalSpy read(&picker->viewer(), &ClipboardViewer::pictureRead);
    QTest::mouseClick(window.Command2, Qt::LeftButton);
    ASSERT_TRUE(x11::waitFor([&] { return holder.heldRequests() == 1; }));
    QTest::mouseClick(window.Command2, Qt::LeftButton);
    ASSERT_TRUE(x11::waitFor([&] { return holder.heldRequests() == 2; }));
    holder.answerHeld(1, x11::png(x11::solid({30, 20}, qRgb(1, 200, 3))));
    ASSERT_TRUE(!read.isEmpty() || read.wait());
    holder.answerHeld(0, x11::png(x11::solid({70, 50}, qRgb(200, 1, 3))));
    x11::sync();
    QTest::qWait(200); // time for a wrongly taken answer to arrive
    ASSERT_EQ(read.count(), 1);
    EXPECT_EQ(window.Picture2->geometry().size(), QSize(30, 20));
}

// A small file of a large picture (5,000 x 5,000 of one half-transparent colour) is decoded, and
// drawn over the viewer's background, off the window's thread: keys typed meanwhile go in, and
// the picture shows as drawn over the background.
TEST_F(HostileClipboardTest, DecodingALargePictureDoesNotFreezeTheWindow)
{
    QImage picture(5000, 5000, QImage::Format_ARGB32);
    picture.fill(qRgba(40, 80, 120, 128));
    const QByteArray data = x11::png(picture);
    ASSERT_LT(data.size(), 1024 * 1024);
    ClipboardHolder holder(ClipboardHolder::OneProperty, data);
    ASSERT_TRUE(x11::waitFor([] { return !QGuiApplication::clipboard()->ownsClipboard(); }));
    QSignalSpy read(&picker->viewer(), &ClipboardViewer::pictureRead);
    QTest::mouseClick(window.Command2, Qt::LeftButton);
    EXPECT_GE(keysTakenWhile([&] { return read.isEmpty(); }), 3);
    ASSERT_TRUE(!read.isEmpty() || read.wait(30000));
    EXPECT_TRUE(read.front().front().toBool());
    EXPECT_EQ(window.Picture2->geometry().size(), QSize(5000, 5000));
    QImage expected(1, 1, QImage::Format_RGB32);
    expected.fill(window.Picture2->background());
    QPainter(&expected).drawImage(0, 0, picture.copy(0, 0, 1, 1));
    const QRgb shown = expected.pixel(0, 0);
    EXPECT_EQ(window.Picture2->point(7.5, 7.5),
              colour::compose(qRed(shown), qGreen(shown), qBlue(shown)));
}

// A transfer in pieces larger than the memory a reader has (here a program of its own, limited
// to 400 MB of address space) ends its read without a picture, and the program goes on; without
// the limit the same transfer gives the picture at its start.
TEST_F(HostileClipboardTest, ATransferTooLargeForTheMemoryEndsTheReadAndNothingElse)
{
    if (MIRVAL_UNDER_SANITIZERS)
        GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit allows";
    QByteArray data = x11::png(x11::solid({32, 16}, qRgb(5, 6, 7)));
    data.append(QByteArray(250 * 1024 * 1024 - data.size(), '\0'));
    ClipboardHolder holder(ClipboardHolder::InPieces, data, "CLIPBOARD", 1024 * 1024);
    ASSERT_TRUE(x11::waitFor([] { return !QGuiApplication::clipboard()->ownsClipboard(); }));
    for (const bool limited : {true, false}) {
        SCOPED_TRACE(limited ? "limited to 400 MB" : "without a limit");
        QProcess reader;
        reader.setProcessChannelMode(QProcess::MergedChannels);
        reader.start(u"bash"_s,
                     {u"-c"_s, (limited ? u"ulimit -v 400000 && exec \"$0\""_s : u"exec \"$0\""_s),
                      QStringLiteral(MIRVAL_READ_CLIPBOARD)});
        ASSERT_TRUE(reader.waitForStarted());
        ASSERT_TRUE(x11::waitFor([&] { return reader.state() == QProcess::NotRunning; }, 90000))
            << "the reader never ended";
        const QString said = QString::fromUtf8(reader.readAll()).trimmed();
        EXPECT_EQ(reader.exitStatus(), QProcess::NormalExit) << said.toStdString();
        EXPECT_EQ(reader.exitCode(), 0) << said.toStdString();
        EXPECT_TRUE(said.endsWith(limited ? u"no picture"_s : u"picture 32x16"_s))
            << said.toStdString();
    }
}

} // namespace
