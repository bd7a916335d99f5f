// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// Clipboard holders that answer as no well-behaved program does: one huge property, a late answer
// to an earlier request, a transfer too large for the memory the reader has, a picture that takes
// long to decode, and a drag source that drops and never hands its data over. The window keeps
// answering and shows only the picture it asked for last.
#include "../picker_fixture.h"
#include "clipboard_holder.h"
#include "platform/desktop/clipboard/clipboard_reader.h"
#include "platform/desktop/clipboard/x11_clipboard.h"
#include "platform/desktop/x11/x11_connection.h"
#include "tests/support/resident_memory.h"
#include "xdotool.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QPainter>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSocketNotifier>
#include <QThread>

#include <atomic>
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
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window, patience::eventMs));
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
            if (!x11::waitFor([&] { return window.Text9->text().size() > taken; }))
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

// A drag source that drops text on the entry fields and never hands it over (XDND, with the drag's
// selection held and no request answered): the fields take no drops, as the forms runtime's text
// boxes do not unless told to, so nothing waits for the source and a key typed at once goes in.
TEST_F(HostileClipboardTest, ADropThatNeverComesDoesNotHoldTheWindow)
{
    ClipboardHolder source(ClipboardHolder::None, {}, "XdndSelection");
    xcb_connection_t *c = source.connection();
    const auto atomOf = [&](const char *name) { return desktop::xcb::atom(c, name); };
    const xcb_window_t target = xcb_window_t(window.winId());
    const auto send = [&](const char *type, std::vector<std::uint32_t> data) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = target;
        message.type = atomOf(type);
        std::copy(data.begin(), data.end(), message.data.data32);
        xcb_send_event(c, 0, target, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char *>(&message));
        xcb_flush(c);
    };
    for (forms::TextBox *field : {window.Text9, window.Text8}) {
        const QPoint at =
            x11::clientOrigin(&window) +
            (QPointF(field->geometry().center()) * window.devicePixelRatio()).toPoint();
        const std::uint32_t place = std::uint32_t(at.x()) << 16 | std::uint32_t(at.y());
        send("XdndEnter", {source.window(), 5u << 24, atomOf("text/plain;charset=utf-8"),
                           atomOf("UTF8_STRING"), atomOf("text/plain")});
        send("XdndPosition",
             {source.window(), 0, place, XCB_CURRENT_TIME, atomOf("XdndActionCopy")});
        QTest::qWait(100);
        // The window goes on at once: a key typed right after the drop is in the field well
        // before a wait for the source would have ended, which would hold it for ten seconds
        // (five: the slack a loaded machine gives the key itself).
        field->setFocus(Qt::MouseFocusReason);
        field->setText(QString());
        QElapsedTimer clock;
        clock.start();
        send("XdndDrop", {source.window(), 0, XCB_CURRENT_TIME});
        x11::xdotool({u"key"_s, u"7"_s});
        EXPECT_TRUE(x11::waitFor([&] { return field->text() == u"7"_s; }));
        EXPECT_LT(clock.elapsed(), 5000) << "the window was held by the drop";
        send("XdndLeave", {source.window(), 0});
    }
}

// A holder sending in pieces waits for each to be taken: a transfer beyond the reader's cap,
// whether refused (a picture) or cut to its start (a text), and one a newer read supersedes, is
// taken to its end and thrown away, and the holder is left free.
TEST_F(HostileClipboardTest, NoHolderIsLeftWaitingHalfWayThroughItsPieces)
{
    const QByteArray data(1024 * 1024, 'x');
    using Oversize = desktop::X11ClipboardReader::Oversize;
    for (const Oversize oversize : {Oversize::Refuse, Oversize::KeepStart}) {
        SCOPED_TRACE(oversize == Oversize::Refuse ? "refused" : "cut to its start");
        ClipboardHolder holder(ClipboardHolder::InPieces, data, "CLIPBOARD", 16 * 1024);
        ASSERT_TRUE(x11::waitFor([] { return !QGuiApplication::clipboard()->ownsClipboard(); }));
        desktop::X11ClipboardReader reader("CLIPBOARD", {"image/png"}, 64 * 1024, oversize, 2000,
                                           nullptr);
        ASSERT_TRUE(reader.isOpen());
        QSignalSpy finished(&reader, &desktop::X11ClipboardReader::finished);
        reader.read();
        ASSERT_TRUE(finished.wait(patience::eventMs));
        if (oversize == Oversize::Refuse)
            EXPECT_EQ(finished.front().at(0).toLongLong(), -1);
        else
            EXPECT_EQ(finished.front().at(1).toByteArray(), data.left(64 * 1024));
        EXPECT_TRUE(x11::waitFor([&] { return holder.finishedSending(); }))
            << "the holder was left waiting";
    }
    // A read given up for a newer one: both transfers reach their ends.
    ClipboardHolder holder(ClipboardHolder::InPieces, data, "CLIPBOARD", 16 * 1024);
    ASSERT_TRUE(x11::waitFor([] { return !QGuiApplication::clipboard()->ownsClipboard(); }));
    desktop::X11ClipboardReader reader("CLIPBOARD", {"image/png"}, 4 * 1024 * 1024,
                                       Oversize::Refuse, 2000, nullptr);
    QSignalSpy finished(&reader, &desktop::X11ClipboardReader::finished);
    reader.read();
    ASSERT_TRUE(x11::waitFor([&] { return holder.requestsForPng == 1; }));
    reader.read();
    ASSERT_TRUE(finished.wait(patience::eventMs));
    EXPECT_EQ(finished.front().at(1).toByteArray(), data) << "the newer read's data";
    EXPECT_TRUE(x11::waitFor([&] { return holder.finishedSending(); }))
        << "the earlier transfer was left waiting";
}

// A holder that sends pieces for ever, on a connection and a thread of its own so that it answers
// at once, pasted from 20 times: the reader takes the pieces of one of its answers at a time and
// for a bounded time only, then leaves it (its window destroyed); the window goes on taking keys
// meanwhile, and in the end the holder sends to nobody.
TEST_F(HostileClipboardTest, AHolderThatSendsForEverIsLeftAndTheWindowGoesOn)
{
    class Holding final : public QThread
    {
    public:
        std::atomic<ClipboardHolder *> holder = nullptr;

    protected:
        void run() override
        {
            ClipboardHolder serving(ClipboardHolder::ForEver, QByteArray(64, 'x'), "CLIPBOARD",
                                    4096);
            holder = &serving;
            exec();
            holder = nullptr;
        }
    } holding;
    holding.start();
    const auto stop = qScopeGuard([&] {
        holding.quit();
        holding.wait();
    });
    ASSERT_TRUE(x11::waitFor([&] { return holding.holder != nullptr; }));
    ASSERT_TRUE(x11::waitFor([] { return !QGuiApplication::clipboard()->ownsClipboard(); }));
    const ClipboardHolder &holder = *holding.holder;

    desktop::X11ClipboardReader reader("CLIPBOARD", {"image/png"}, forms::TextBox::longestText,
                                       desktop::X11ClipboardReader::Oversize::KeepStart,
                                       desktop::ClipboardPictureReader::patienceMs, nullptr);
    ASSERT_TRUE(reader.isOpen());
    reader.setDrainMs(3000); // rather than a minute
    QSignalSpy finished(&reader, &desktop::X11ClipboardReader::finished);
    for (int paste = 1; paste <= 20; ++paste) {
        reader.read();
        ASSERT_TRUE(x11::waitFor([&] { return finished.count() == paste; }))
            << "paste " << paste << " never ended";
        EXPECT_EQ(finished.back().at(1).toByteArray().size(), forms::TextBox::longestText);
        // The answers of the earlier pastes are left: one taken to its end at a time.
        EXPECT_TRUE(x11::waitFor([&] { return holder.transfersUnderWay() <= 1; }))
            << holder.transfersUnderWay() << " transfers under way after paste " << paste;
    }
    // The holder goes on sending to the last paste's drain; the window takes a key all the same.
    const long sent = holder.piecesSent();
    EXPECT_TRUE(x11::waitFor([&] { return holder.piecesSent() > sent; }))
        << "the last answer is not taken";
    window.Text9->setFocus(Qt::MouseFocusReason);
    window.Text9->clear();
    x11::xdotool({u"key"_s, u"7"_s});
    EXPECT_TRUE(x11::waitFor([&] { return window.Text9->text() == u"7"_s; }))
        << "the window took no key";
    // Past the drain's bounds the last answer is left too.
    EXPECT_TRUE(x11::waitFor([&] { return holder.transfersUnderWay() == 0; }))
        << "the holder still sends, " << holder.piecesSent() << " pieces";
}

// A picture in pieces whose announced size is beyond the cap (300 MB for a cap of 256 MiB): the
// viewer's read is refused before a piece is taken in, the program's memory does not grow by the
// transfer, and keys go in while the holder's pieces are drained.
TEST_F(HostileClipboardTest, APictureAnnouncedBeyondTheCapIsRefusedBeforeAnyPieceIsRead)
{
    using testing_memory::residentKiB;
    ClipboardHolder holder(ClipboardHolder::ForEver, QByteArray(64, 'x'), "CLIPBOARD", 1024 * 1024);
    holder.announce(300 * 1000 * 1000);
    ASSERT_TRUE(x11::waitFor([] { return !QGuiApplication::clipboard()->ownsClipboard(); }));
    const long before = residentKiB();
    QSignalSpy read(&picker->viewer(), &ClipboardViewer::pictureRead);
    QTest::mouseClick(window.Command2, Qt::LeftButton);
    ASSERT_TRUE(!read.isEmpty() || read.wait(patience::eventMs));
    EXPECT_FALSE(read.front().front().toBool()) << "no picture";
    EXPECT_LT(residentKiB() - before, 64 * 1024) << "KiB more than before the read";
    // The window goes on taking keys while the holder's pieces are drained (taken to their end,
    // or left at the drain's bounds, as the holder that never stops shows).
    ASSERT_GT(holder.transfersUnderWay(), 0) << "drained";
    window.Text9->setFocus(Qt::MouseFocusReason);
    window.Text9->clear();
    x11::xdotool({u"key"_s, u"7"_s});
    EXPECT_TRUE(x11::waitFor([&] { return window.Text9->text() == u"7"_s; }))
        << "the window took no key";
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
    ASSERT_TRUE(!read.isEmpty() || read.wait(patience::eventMs));
    holder.answerHeld(0, x11::png(x11::solid({70, 50}, qRgb(200, 1, 3))));
    x11::sync();
    letTicksPass(20); // time for a wrongly taken answer to arrive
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
        ASSERT_TRUE(reader.waitForStarted(patience::eventMs));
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
