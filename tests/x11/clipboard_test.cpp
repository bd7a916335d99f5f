// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// The system clipboard with other programs, on a real X server with a window manager: a copied
// notation is there for other programs, and a picture another program put there is shown and
// picked from.
#include "../picker_fixture.h"
#include "clipboard_holder.h"
#include "copyout/copy_value.h"
#include "platform/desktop/clipboard/clipboard_reader.h"
#include "platform/desktop/clipboard/x11_clipboard.h"
#include "platform/desktop/x11/x11_screen.h"
#include "xdotool.h"

#include <QAction>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QScreen>
#include <QSocketNotifier>
#include <QTemporaryFile>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <random>

using namespace colour;
using namespace Qt::Literals::StringLiterals;
using x11::ClipboardHolder;

namespace {

class ClipboardTest : public PickerTest
{
protected:
    void SetUp() override
    {
        PickerTest::SetUp();
        ASSERT_TRUE(x11::waitFor([&] { return window.windowHandle()->frameMargins().top() > 0; }))
            << "these tests need a window manager";
    }
    void TearDown() override { stopServers(); }

    void stopServers()
    {
        for (QProcess *p : m_servers) {
            p->kill();
            p->waitForFinished();
            delete p;
        }
        m_servers.clear();
    }

    // Where a point of a control is, in the server's pixels.
    QPoint onScreen(const QWidget *control, QPointF at) const
    {
        return (QPointF(control->mapToGlobal(QPoint(0, 0))) + at).toPoint() *
               control->devicePixelRatio();
    }
    void clickAt(QPoint p)
    {
        x11::xdotool(
            {u"mousemove"_s, QString::number(p.x()), QString::number(p.y()), u"click"_s, u"1"_s});
    }

    // Another program's reading of the clipboard (or the primary selection); the picker serves
    // it meanwhile.
    QString clipboardAsOthersSeeIt(QClipboard::Mode mode = QClipboard::Clipboard,
                                   int patienceMs = patience::eventMs)
    {
        QProcess xclip;
        xclip.start(u"xclip"_s, {u"-o"_s, u"-selection"_s,
                                 mode == QClipboard::Selection ? u"primary"_s : u"clipboard"_s});
        if (!x11::waitFor([&] { return xclip.state() == QProcess::NotRunning; }, patienceMs)) {
            xclip.kill();
            xclip.waitForFinished();
            return u"<xclip did not finish>"_s;
        }
        return QString::fromUtf8(xclip.readAllStandardOutput());
    }

    // Another program puts `data` on the clipboard (or the primary selection) as `type` and
    // keeps serving it.
    void offerOnClipboard(const QByteArray &data, const QString &type,
                          QClipboard::Mode mode = QClipboard::Clipboard)
    {
        // It takes over from the programs that served earlier offers.
        stopServers();
        auto *xclip = new QProcess;
        m_servers.push_back(xclip);
        xclip->start(u"xclip"_s, {u"-selection"_s,
                                  mode == QClipboard::Selection ? u"primary"_s : u"clipboard"_s,
                                  u"-t"_s, type, u"-i"_s, u"-quiet"_s});
        ASSERT_TRUE(xclip->waitForStarted(patience::eventMs));
        xclip->write(data);
        xclip->closeWriteChannel();
        ASSERT_TRUE(x11::waitFor([&] {
            const QMimeData *offered = QGuiApplication::clipboard()->mimeData(mode);
            // Qt names X11's text format as the MIME type it stands for.
            return offered && offered->hasFormat(type == u"UTF8_STRING"_s ? u"text/plain"_s : type);
        })) << "the clipboard never offered "
            << type.toStdString();
    }

    // Text goes into a field by one of the ways a user pastes, with real input.
    enum class PasteRoute
    {
        ControlV,
        ShiftInsert,
        ContextMenu,
        MiddleButton
    };
    static constexpr PasteRoute everyRoute[] = {PasteRoute::ControlV, PasteRoute::ShiftInsert,
                                                PasteRoute::ContextMenu, PasteRoute::MiddleButton};
    static const char *name(PasteRoute route)
    {
        switch (route) {
        case PasteRoute::ControlV:
            return "Ctrl+V";
        case PasteRoute::ShiftInsert:
            return "Shift+Insert";
        case PasteRoute::ContextMenu:
            return "the context menu";
        case PasteRoute::MiddleButton:
            return "the middle button";
        }
        return "";
    }
    void pasteBy(PasteRoute route, forms::TextBox *field)
    {
        const QPoint at = onScreen(field, QPointF(field->width() - 3, field->height() / 2.0));
        switch (route) {
        case PasteRoute::ControlV:
            x11::xdotool({u"key"_s, u"ctrl+v"_s});
            return;
        case PasteRoute::ShiftInsert:
            x11::xdotool({u"key"_s, u"shift+Insert"_s});
            return;
        case PasteRoute::ContextMenu: {
            x11::xdotool({u"mousemove"_s, QString::number(at.x()), QString::number(at.y()),
                          u"click"_s, u"3"_s});
            QWidget *menu = nullptr;
            ASSERT_TRUE(x11::waitFor([&] { return (menu = QApplication::activePopupWidget()); }))
                << "no context menu";
            QAction *paste = nullptr;
            for (QAction *action : menu->actions())
                if (action->text().startsWith(QLineEdit::tr("&Paste")))
                    paste = action;
            ASSERT_TRUE(paste) << "no paste in the context menu";
            ASSERT_TRUE(paste->isEnabled());
            paste->trigger();
            menu->close();
            return;
        }
        case PasteRoute::MiddleButton:
            x11::xdotool({u"mousemove"_s, QString::number(at.x()), QString::number(at.y()),
                          u"click"_s, u"2"_s});
            return;
        }
    }

    std::vector<QProcess *> m_servers;
};

// The centre of a picture pixel, in twips.
double toTwipsCentre(int pixel)
{
    return (pixel + 0.5) * 15;
}

// 4 x 3 blocks of 10 x 10 pixels, every block a colour of its own.
QImage blocks()
{
    QImage image(40, 30, QImage::Format_RGB32);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            image.setPixel(x, y, qRgb(50 * (x / 10) + 5, 80 * (y / 10) + 15, 222 - 40 * (x / 10)));
    return image;
}

TEST_F(ClipboardTest, ACopiedNotationStaysForOtherPrograms)
{
    window.ToRGB(33023);
    QString title, text;
    answerNextModal(&window, [&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        ASSERT_TRUE(box);
        title = box->windowTitle();
        text = box->text();
        // Dismissed as a user does: the Return key, to the box the window manager focused.
        ASSERT_TRUE(x11::waitFor([&] { return box->isActiveWindow(); }));
        x11::xdotool({u"key"_s, u"Return"_s});
    });
    clickAt(onScreen(window.Text2, QPointF(10, 8)));
    ASSERT_TRUE(
        x11::waitFor([&] { return !text.isEmpty() && !QApplication::activeModalWidget(); }));
    EXPECT_EQ(title, u"MIRVAL"_s);
    EXPECT_EQ(text, u"Скопировано."_s);
    EXPECT_EQ(clipboardAsOthersSeeIt(), u"&H00FF8000&"_s);
}

// The columns of a window's title bar, as the window manager draws it, that hold something
// standing out from the bar's own colour in their row: the icon, the title and the buttons.
int titleBarInk(const QWidget *window)
{
    const auto frame = x11::frameExtents(window);
    if (frame.size() != 4 || frame[2] < 8)
        return -1;
    const int left = int(frame[0]), right = int(frame[1]), top = int(frame[2]);
    const QPoint client = x11::clientOrigin(window);
    const int width = qRound(window->width() * window->devicePixelRatio());
    const QImage image = x11::grabScreen(
        QRect(client.x() - left + 2, client.y() - top + 2, width + left + right - 4, top - 4));
    if (image.isNull())
        return -1;
    // The bar's own colour in each row: the row's most common colour.
    std::vector<QRgb> background(image.height());
    for (int y = 0; y < image.height(); ++y) {
        std::map<QRgb, int> counts;
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
        background[y] = std::max_element(counts.begin(), counts.end(), [](auto a, auto b) {
                            return a.second < b.second;
                        })->first;
    }
    int columns = 0;
    for (int x = 0; x < image.width(); ++x) {
        bool ink = false;
        for (int y = 0; y < image.height() && !ink; ++y) {
            const QRgb p = image.pixel(x, y), bar = background[y];
            ink = std::max({std::abs(qRed(p) - qRed(bar)), std::abs(qGreen(p) - qGreen(bar)),
                            std::abs(qBlue(p) - qBlue(bar))}) > 60;
        }
        columns += ink;
    }
    return columns;
}

// The title bar's ink once the window manager has drawn it as the active window's: the same in
// two looks in a row.
int drawnTitleBarInk(const QWidget *window)
{
    int last = -1, now = -1;
    x11::waitFor([&] {
        if (!x11::isActiveForWindowManager(window))
            return false;
        last = std::exchange(now, titleBarInk(window));
        return now > 0 && now == last;
    });
    return now;
}

TEST_F(ClipboardTest, TheConfirmationShowsItsTitleWhole)
{
    // The same title in a window wide enough for any title bar.
    int whole = -1;
    {
        QWidget reference;
        reference.setWindowTitle(u"MIRVAL"_s);
        reference.setWindowIcon(window.windowIcon());
        reference.resize(600, 100);
        reference.show();
        whole = drawnTitleBarInk(&reference);
    }
    int shown = -1;
    answerNextModal(&window, [&](QWidget *modal) {
        shown = drawnTitleBarInk(modal);
        qobject_cast<QMessageBox *>(modal)->accept();
    });
    QTest::mouseClick(window.Text1, Qt::LeftButton);
    ASSERT_GT(whole, 0);
    EXPECT_NEAR(shown, whole, 2) << "the title bar holds " << shown << " columns of ink, " << whole
                                 << " with the whole title";
}

TEST_F(ClipboardTest, APictureFromAnotherProgramIsShownAndPickedFrom)
{
    const QImage picture = blocks();
    offerOnClipboard(x11::png(picture), u"image/png"_s);
    clickAt(onScreen(window.Command2, QPointF(20, 10)));
    ASSERT_TRUE(x11::waitFor([&] { return window.Picture2->isVisible(); }));
    EXPECT_TRUE(x11::waitFor([&] {
        return window.isMaximised() &&
               window.width() >= window.screen()->availableGeometry().width() * 9 / 10;
    }));
    EXPECT_EQ(window.Picture2->geometry().size(), picture.size());

    for (const QPoint block : {QPoint(0, 0), QPoint(3, 0), QPoint(1, 1), QPoint(2, 2)}) {
        const QPoint at = onScreen(window.Picture2, QPointF(block * 10 + QPoint(5, 5)));
        x11::movePointer(0, at);
        const QRgb expected = picture.pixel(block * 10 + QPoint(5, 5));
        EXPECT_TRUE(x11::waitFor([&] {
            return channels() == Channels{qRed(expected), qGreen(expected), qBlue(expected)};
        })) << "block "
            << block.x() << "," << block.y();
    }
}

// A picture too large for one transfer (xclip sends more than a few hundred KiB in pieces)
// arrives whole.
TEST_F(ClipboardTest, ALargePictureArrivesWhole)
{
    QImage noise(900, 700, QImage::Format_RGB32);
    std::mt19937 random(7);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, random() & 0xFFFFFF);
    const QByteArray data = x11::png(noise);
    ASSERT_GT(data.size(), 1024 * 1024);
    offerOnClipboard(data, u"image/png"_s);
    QSignalSpy read(&picker->viewer(), &ClipboardViewer::pictureRead);
    QTest::mouseClick(window.Command2, Qt::LeftButton);
    ASSERT_TRUE(!read.isEmpty() || read.wait(patience::eventMs));
    EXPECT_TRUE(read.front().front().toBool());
    EXPECT_EQ(window.Picture2->geometry().size(), noise.size());
    // Its last pixel, where a lost piece would show.
    EXPECT_EQ(window.Picture2->point(toTwipsCentre(899), toTwipsCentre(699)),
              compose(qRed(noise.pixel(899, 699)), qGreen(noise.pixel(899, 699)),
                      qBlue(noise.pixel(899, 699))));
}

// 48 x 32 pixels, each a colour of its own, so that picking a neighbour shows.
QImage everyPixelItsOwn()
{
    QImage image(48, 32, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(5 * x + 3, 7 * y + 5, (x + y) % 2 ? 200 : 40));
    return image;
}

// At any scale factor the colour made current is the one the display shows under the pointer,
// device pixel by device pixel, also for the first movement after the pointer enters the
// picture from outside.
TEST_F(ClipboardTest, ThePickedColourIsThePixelShownUnderThePointer)
{
    const QImage picture = everyPixelItsOwn();
    offerOnClipboard(x11::png(picture), u"image/png"_s);
    QTest::mouseClick(window.Command2, Qt::LeftButton);
    ASSERT_TRUE(x11::waitFor([&] { return window.Picture2->isVisible(); }));
    ASSERT_TRUE(x11::waitFor([&] {
        return window.width() >= window.screen()->availableGeometry().width() * 9 / 10;
    })) << "maximised";
    const desktop::X11Screen display;
    const double ratio = window.devicePixelRatio();
    // The device pixels wholly inside the box.
    const QPointF topLeft =
        QPointF(x11::clientOrigin(&window)) + QPointF(window.Picture2->pos()) * ratio;
    const QRect inside(QPoint(int(std::ceil(topLeft.x())), int(std::ceil(topLeft.y()))),
                       QPoint(int((topLeft.x() + picture.width() * ratio)) - 1,
                              int((topLeft.y() + picture.height() * ratio)) - 1));
    const QRgb last = picture.pixel(picture.width() - 1, picture.height() - 1);
    ASSERT_TRUE(x11::waitFor([&] {
        return display.pixel({0, inside.bottomRight()}) ==
               compose(qRed(last), qGreen(last), qBlue(last));
    })) << "the picture never reached the screen";

    QSignalSpy moves(window.Picture2, &forms::PictureBox::mouseMove);
    std::mt19937 random(48);
    int wrong = 0;
    for (int i = 0; i < 120; ++i) {
        const QPoint at(std::uniform_int_distribution(inside.left(), inside.right())(random),
                        std::uniform_int_distribution(inside.top(), inside.bottom())(random));
        if (at == display.cursorPos()->position)
            continue; // no movement
        // Every other point is entered from outside: from above the window's client area, or
        // from the window's own background left of the picture.
        const bool entering = i % 2 == 0;
        if (entering) {
            x11::movePointer(0, i % 4 ? QPoint(inside.left() - 3 * int(ratio) - 3, at.y())
                                      : QPoint(at.x(), x11::clientOrigin(&window).y() - 3));
            ASSERT_TRUE(x11::waitFor([&] { return !window.Picture2->underMouse(); }));
        }
        const int before = moves.count();
        x11::movePointer(0, at);
        ASSERT_TRUE(x11::waitFor([&] { return moves.count() > before; }))
            << "no movement over the picture at " << (at - inside.topLeft()).x() << ","
            << (at - inside.topLeft()).y() << (entering ? " (entering)" : "");
        QCoreApplication::processEvents();
        const auto shown = display.pixel({0, at});
        ASSERT_TRUE(shown);
        if (compose(channels()) != *shown && ++wrong <= 5)
            ADD_FAILURE() << "device pixel " << (at - inside.topLeft()).x() << ","
                          << (at - inside.topLeft()).y() << (entering ? " (entering)" : "")
                          << " at scale " << ratio << ": picked "
                          << decimalForm(compose(channels())) << ", shown " << decimalForm(*shown);
    }
    EXPECT_EQ(wrong, 0) << "of 120 points";
}

TEST_F(ClipboardTest, PicturesThatCannotBeReadLeaveTheViewerAsItWas)
{
    // Not a picture at all, though offered as one; and a picture too large to hold (its header
    // claims 30000 x 30000 pixels).
    QByteArray huge = x11::png(QImage(1, 1, QImage::Format_RGB32));
    const char size[] = {0, 0, 0x75, 0x30, 0, 0, 0x75, 0x30};
    huge.replace(16, 8, QByteArray(size, 8));
    QSignalSpy read(&picker->viewer(), &ClipboardViewer::pictureRead);
    for (const QByteArray &data : {QByteArray("\x89PNG\r\n\x1a\n garbage"), huge}) {
        offerOnClipboard(data, u"image/png"_s);
        read.clear();
        QTest::mouseClick(window.Command2, Qt::LeftButton);
        ASSERT_TRUE(!read.isEmpty() || read.wait(patience::eventMs));
        EXPECT_FALSE(read.front().front().toBool());
        EXPECT_FALSE(window.Picture2->isVisible());
        EXPECT_TRUE(window.Slider1->isVisible());
    }
}

// A holder of the clipboard that never answers, or lists a picture and never sends it: the
// window keeps answering, the attempt gives up once the holder's time is out (2 s), having asked
// for the list of formats once and then for one picture format, and the viewer stays as it was.
TEST_F(ClipboardTest, AClipboardHolderThatDoesNotAnswerFreezesNothing)
{
    QSignalSpy read(&picker->viewer(), &ClipboardViewer::pictureRead);
    // A picture of the program's own is shown first; it must stay.
    QGuiApplication::clipboard()->setImage(blocks());
    QTest::mouseClick(window.Command2, Qt::LeftButton);
    ASSERT_EQ(read.count(), 1) << "the program's own clipboard is read at once";
    ASSERT_TRUE(window.Picture2->isVisible());

    for (const auto answers : {ClipboardHolder::None, ClipboardHolder::FormatsOnly}) {
        SCOPED_TRACE(answers == ClipboardHolder::None ? "no answer" : "formats only");
        ClipboardHolder holder(answers);
        ASSERT_TRUE(x11::waitFor([] { return !QGuiApplication::clipboard()->ownsClipboard(); }));
        read.clear();
        QElapsedTimer attempt;
        attempt.start();
        QTest::mouseClick(window.Command2, Qt::LeftButton);
        EXPECT_TRUE(read.isEmpty()) << "the click waited for the clipboard";
        // The event loop runs while the holder keeps the attempt waiting: at once and halfway.
        bool answeredAtOnce = false, answeredHalfway = false;
        QTimer::singleShot(0, &window, [&] { answeredAtOnce = read.isEmpty(); });
        QTimer::singleShot(desktop::ClipboardPictureReader::patienceMs / 2, &window,
                           [&] { answeredHalfway = read.isEmpty(); });
        ASSERT_TRUE(!read.isEmpty() || read.wait(patience::eventMs)) << "the attempt never ended";
        EXPECT_FALSE(read.front().front().toBool());
        EXPECT_TRUE(answeredAtOnce);
        EXPECT_TRUE(answeredHalfway);
        EXPECT_GE(attempt.elapsed(), desktop::ClipboardPictureReader::patienceMs - 10)
            << "gave up before the holder's time was out";
        EXPECT_TRUE(window.Picture2->isVisible());
        EXPECT_EQ(window.Picture2->geometry().size(), blocks().size()) << "keeps its picture";
        if (answers == ClipboardHolder::FormatsOnly) {
            EXPECT_EQ(holder.requestsForFormats, 1);
            EXPECT_EQ(holder.requestsForPng, 1);
            EXPECT_EQ(holder.otherRequests, 0);
        }
    }
}

} // namespace

namespace {

// Text that another program holds is pasted by every route, the clipboard's by the keys and the
// menu, the primary selection's by the middle button; ten million characters are cut to the
// field's room, and the holder, which sends them in pieces, is left free: another program reads
// them whole afterwards.
TEST_F(ClipboardTest, TextFromAnotherProgramIsPastedByEveryRoute)
{
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, patience::eventMs));
    const QString huge(10'000'000, u'7');
    for (const auto route : everyRoute) {
        SCOPED_TRACE(name(route));
        const auto mode =
            route == PasteRoute::MiddleButton ? QClipboard::Selection : QClipboard::Clipboard;
        for (const QString &text : {u"&H00Ф1A2B&"_s, huge}) {
            offerOnClipboard(text.toUtf8(), u"UTF8_STRING"_s, mode);
            window.Text8->clear();
            window.Text8->setFocus(Qt::MouseFocusReason);
            ASSERT_NO_FATAL_FAILURE(pasteBy(route, window.Text8));
            ASSERT_TRUE(x11::waitFor([&] { return !window.Text8->text().isEmpty(); }))
                << "nothing pasted";
            EXPECT_EQ(window.Text8->text(), text.left(forms::TextBox::longestText));
            // xclip serves one transfer at a time and lets a request that comes meanwhile go
            // unanswered: another program gives up on it after a while (xclip itself sends the
            // ten million in well under that) and asks again, until the paste's transfer is over,
            // which may take as long as the reader drains a large answer (a loaded machine's two
            // cores took more than 40 s for the ten million).
            constexpr int unansweredMs = 10000;
            const QDeadlineTimer transferOver(desktop::X11ClipboardReader::drainPatiences *
                                                  desktop::clipboardPatienceMs +
                                              patience::eventMs);
            QString seen;
            while (seen != text && !transferOver.hasExpired())
                seen = clipboardAsOthersSeeIt(mode, unansweredMs);
            EXPECT_EQ(seen.size(), text.size()) << "the holder was left waiting";
            EXPECT_TRUE(seen == text) << "another program reads it whole";
        }
    }
}

// A holder of the clipboard and of the primary selection that never answers: by every route the
// window keeps answering (a key typed meanwhile goes in), the paste gives up once the holder's
// time is out and puts nothing in.
TEST_F(ClipboardTest, PastingFromAHolderThatDoesNotAnswerFreezesNothing)
{
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, patience::eventMs));
    ClipboardHolder clipboard(ClipboardHolder::None, {}, "CLIPBOARD");
    ClipboardHolder selection(ClipboardHolder::None, {}, "PRIMARY");
    ASSERT_TRUE(x11::waitFor([] {
        return !QGuiApplication::clipboard()->ownsClipboard() &&
               !QGuiApplication::clipboard()->ownsSelection();
    }));
    for (const auto route : everyRoute) {
        SCOPED_TRACE(name(route));
        window.Text9->setText(u"12"_s);
        window.Text9->setFocus(Qt::MouseFocusReason);
        window.Text9->end(false);
        // The field's reader, made for its first paste.
        desktop::ClipboardTextReader *reader = nullptr;
        const auto readerOf = [&] {
            return reader = window.Text9->findChild<desktop::ClipboardTextReader *>();
        };
        std::optional<QSignalSpy> ended;
        if (readerOf())
            ended.emplace(reader, &desktop::ClipboardTextReader::finished);
        ASSERT_NO_FATAL_FAILURE(pasteBy(route, window.Text9));
        if (!ended) {
            ASSERT_TRUE(x11::waitFor(readerOf)) << "no paste began";
            ended.emplace(reader, &desktop::ClipboardTextReader::finished);
        }
        // A key typed while the holder keeps the paste waiting goes in at once.
        window.Text9->end(false);
        x11::xdotool({u"key"_s, u"3"_s});
        EXPECT_TRUE(x11::waitFor([&] { return window.Text9->text() == u"123"_s; }))
            << "the window did not answer: " << window.Text9->text().toStdString();
        EXPECT_TRUE(ended->isEmpty()) << "the key waited for the holder";
        ASSERT_TRUE(!ended->isEmpty() || ended->wait(patience::eventMs)) << "the paste never ended";
        EXPECT_TRUE(ended->front().front().toString().isEmpty());
        EXPECT_EQ(window.Text9->text(), u"123"_s) << "nothing pasted";
    }
}

} // namespace
