// Clipboard holders that answer as no well-behaved program does: one huge property, a late answer
// to an earlier request, a transfer too large for the memory the reader has, a picture that takes
// long to decode. The window keeps answering and shows only the picture it asked for last.
#include "../picker_fixture.h"
#include "platform/desktop/x11_connection.h"
#include "x11_support.h"

#include <QBuffer>
#include <QClipboard>
#include <QPainter>
#include <QProcess>
#include <QSocketNotifier>

#include <cstring>
#include <memory>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

QByteArray png(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QImage solidPicture(QSize size, QRgb colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// A program of the test's own that holds the clipboard over a connection of its own and offers
// a PNG. It answers the request for the data as told: at once in one property of any size, in
// pieces (INCR) of a given size, or only when the test says (requests are kept in order).
class PictureHolder
{
public:
    enum Way
    {
        OneProperty,
        InPieces,
        WhenTold
    };

    PictureHolder(Way way, QByteArray data, std::uint32_t pieceSize = 1024 * 1024)
        : m_way(way), m_data(std::move(data)), m_pieceSize(pieceSize)
    {
        m_connection = xcb_connect(nullptr, nullptr);
        const xcb_screen_t *root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        m_window = xcb_generate_id(m_connection);
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, root->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        m_clipboard = atom("CLIPBOARD");
        m_targets = atom("TARGETS");
        m_png = atom("image/png");
        m_incr = atom("INCR");
        xcb_set_selection_owner(m_connection, m_window, m_clipboard, XCB_CURRENT_TIME);
        std::free(xcb_get_selection_owner_reply(
            m_connection, xcb_get_selection_owner(m_connection, m_clipboard), nullptr));
        m_notifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(m_connection),
                                                       QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { serve(); });
    }
    ~PictureHolder()
    {
        m_notifier.reset();
        xcb_disconnect(m_connection);
    }
    PictureHolder(const PictureHolder &) = delete;
    PictureHolder &operator=(const PictureHolder &) = delete;

    // The requests for the picture kept back, oldest first.
    int heldRequests() const { return int(m_held.size()); }
    // Answers a kept request with `data` in one property.
    void answerHeld(int index, const QByteArray &data)
    {
        const xcb_selection_request_event_t request = m_held.at(std::size_t(index));
        setProperty(request, m_png, data);
        notify(request, request.property);
    }
    bool finishedSending() const { return m_sending.empty(); }

private:
    xcb_atom_t atom(const char *name) { return x11::atom(name, m_connection); }

    // In requests of 1 MiB, appended: the server takes no larger request.
    void setProperty(const xcb_selection_request_event_t &request, xcb_atom_t type,
                     const QByteArray &data)
    {
        constexpr qsizetype largestRequest = 1024 * 1024;
        qsizetype at = 0;
        do {
            const qsizetype length = std::min(largestRequest, data.size() - at);
            xcb_change_property(m_connection,
                                at == 0 ? XCB_PROP_MODE_REPLACE : XCB_PROP_MODE_APPEND,
                                request.requestor, request.property, type, 8, std::uint32_t(length),
                                data.constData() + at);
            at += length;
        } while (at < data.size());
    }
    void notify(const xcb_selection_request_event_t &request, xcb_atom_t property)
    {
        xcb_selection_notify_event_t notify{};
        notify.response_type = XCB_SELECTION_NOTIFY;
        notify.time = request.time;
        notify.requestor = request.requestor;
        notify.selection = request.selection;
        notify.target = request.target;
        notify.property = property;
        xcb_send_event(m_connection, 0, request.requestor, 0,
                       reinterpret_cast<const char *>(&notify));
        xcb_flush(m_connection);
    }

    void serve()
    {
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
            const auto type = event->response_type & 0x7F;
            if (type == XCB_SELECTION_REQUEST)
                answer(*reinterpret_cast<xcb_selection_request_event_t *>(event));
            else if (type == XCB_PROPERTY_NOTIFY)
                nextPiece(*reinterpret_cast<xcb_property_notify_event_t *>(event));
            std::free(event);
        }
    }

    void answer(const xcb_selection_request_event_t &request)
    {
        if (request.target == m_targets) {
            const xcb_atom_t offered[] = {m_targets, m_png};
            xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, request.requestor,
                                request.property, XCB_ATOM_ATOM, 32, 2, offered);
            notify(request, request.property);
            return;
        }
        if (request.target != m_png) {
            notify(request, XCB_NONE);
            return;
        }
        switch (m_way) {
        case OneProperty:
            setProperty(request, m_png, m_data);
            notify(request, request.property);
            return;
        case InPieces: {
            // Told the size, the requestor deletes the property for each next piece.
            const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
            xcb_change_window_attributes(m_connection, request.requestor, XCB_CW_EVENT_MASK,
                                         &events);
            const std::uint32_t size = std::uint32_t(m_data.size());
            xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, request.requestor,
                                request.property, m_incr, 32, 1, &size);
            // A window of a requestor gone may come back under the same id.
            std::erase_if(m_sending, [&](const Sending &earlier) {
                return earlier.request.requestor == request.requestor &&
                       earlier.request.property == request.property;
            });
            m_sending.push_back({request, 0});
            notify(request, request.property);
            return;
        }
        case WhenTold:
            m_held.push_back(request);
            return;
        }
    }

    void nextPiece(const xcb_property_notify_event_t &change)
    {
        if (change.state != XCB_PROPERTY_DELETE)
            return;
        for (auto it = m_sending.begin(); it != m_sending.end(); ++it) {
            if (it->request.requestor != change.window || it->request.property != change.atom)
                continue;
            const qsizetype length = std::min<qsizetype>(m_pieceSize, m_data.size() - it->sent);
            setProperty(it->request, m_png, m_data.mid(it->sent, length));
            xcb_flush(m_connection);
            it->sent += length;
            if (length == 0)
                m_sending.erase(it); // that was the empty piece that ends it
            return;
        }
    }

    Way m_way;
    QByteArray m_data;
    std::uint32_t m_pieceSize;
    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_window = 0;
    xcb_atom_t m_clipboard = 0, m_targets = 0, m_png = 0, m_incr = 0;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::vector<xcb_selection_request_event_t> m_held;
    struct Sending
    {
        xcb_selection_request_event_t request;
        qsizetype sent;
    };
    std::vector<Sending> m_sending;
};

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
    QByteArray data = png(solidPicture({64, 48}, qRgb(9, 99, 199)));
    const qsizetype picture = data.size();
    data.append(QByteArray(64 * 1024 * 1024 - picture, '\0')); // PNG readers stop at its end
    PictureHolder holder(PictureHolder::OneProperty, data);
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
    PictureHolder holder(PictureHolder::WhenTold, {});
    ASSERT_TRUE(x11::waitFor([] { return !QGuiApplication::clipboard()->ownsClipboard(); }));
    QSignalSpy read(&picker->viewer(), &ClipboardViewer::pictureRead);
    QTest::mouseClick(window.Command2, Qt::LeftButton);
    ASSERT_TRUE(x11::waitFor([&] { return holder.heldRequests() == 1; }));
    QTest::mouseClick(window.Command2, Qt::LeftButton);
    ASSERT_TRUE(x11::waitFor([&] { return holder.heldRequests() == 2; }));
    holder.answerHeld(1, png(solidPicture({30, 20}, qRgb(1, 200, 3))));
    ASSERT_TRUE(!read.isEmpty() || read.wait());
    holder.answerHeld(0, png(solidPicture({70, 50}, qRgb(200, 1, 3))));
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
    const QByteArray data = png(picture);
    ASSERT_LT(data.size(), 1024 * 1024);
    PictureHolder holder(PictureHolder::OneProperty, data);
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
    QByteArray data = png(solidPicture({32, 16}, qRgb(5, 6, 7)));
    data.append(QByteArray(250 * 1024 * 1024 - data.size(), '\0'));
    PictureHolder holder(PictureHolder::InPieces, data, 1024 * 1024);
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
