/*
 * Fetches a picture from the X11 clipboard by selection requests, driven by events rather than by
 * waiting for the holder. A read goes through two rounds: ask() requests the list of formats,
 * received() picks one and asks again, and the second answer is decoded and handed to end(), which
 * emits finished(). Answers come in through readEvents() and handle(), whole or in pieces gathered
 * in m_data. The current step and the target last asked for decide which events count, and a timer
 * restarted by each request and piece ends a read that stalls. Reading needs an open connection.
 */
#include "platform/desktop/x11_clipboard.h"

#include "platform/desktop/clipboard_reader.h"
#include "platform/desktop/x11_connection.h"

#include <QBuffer>
#include <QImageReader>
#include <QSocketNotifier>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

namespace desktop {
namespace {

using xcb::take;

// The most a holder may send: beyond it no picture could be held anyway.
constexpr qsizetype largestData = 256 * 1024 * 1024;

// Picture formats in the order they are asked for: lossless and widely offered first.
QList<QByteArray> wantedMimeTypes()
{
    // The order matters, as received() takes the first of these that the holder offers. Types
    // already in the list are not added twice.
    QList<QByteArray> wanted = {"image/png", "image/bmp", "image/x-bmp", "image/x-MS-bmp"};
    for (const QByteArray &type : QImageReader::supportedMimeTypes()) {
        if (!wanted.contains(type))
            wanted.append(type);
    }
    return wanted;
}

} // namespace

X11ClipboardReader::X11ClipboardReader()
{
    m_connection = xcb::connectToQtDisplay();
    if (!m_connection)
        return;

    // Selections belong to the whole server, so the first screen serves wherever the holder's
    // window is.
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    m_window = xcb_generate_id(m_connection);
    // Pieces of a large transfer are announced only by property changes on this window, so without
    // this mask they would go unnoticed.
    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                      &events);

    // Every atom asked for at once: one round trip to the server.
    const QList<QByteArray> mimeTypes = wantedMimeTypes();
    QList<QByteArray> names = {"CLIPBOARD", "TARGETS", "INCR", "MIRVAL_CLIPBOARD"};
    names.append(mimeTypes);
    std::vector<xcb_intern_atom_cookie_t> cookies;
    for (const QByteArray &atomName : names)
        cookies.push_back(
            xcb_intern_atom(m_connection, 0, std::uint16_t(atomName.size()), atomName.constData()));
    std::vector<xcb_atom_t> atoms;
    for (const auto &cookie : cookies) {
        const auto reply = take(&xcb_intern_atom_reply, m_connection, cookie);
        // A failed atom still takes its place in the list, because the atoms are found by position
        // below.
        atoms.push_back(reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE));
    }
    m_clipboard = atoms[0];
    m_targets = atoms[1];
    m_incr = atoms[2];
    m_property = atoms[3];
    // The four fixed names come first, so type i has atom i + 4: image/png, type 0, is atoms[4].
    // Types Qt has no decoder for are left out.
    for (qsizetype i = 0; i < mimeTypes.size(); ++i) {
        const QList<QByteArray> qtFormats = QImageReader::imageFormatsForMimeType(mimeTypes[i]);
        if (atoms[std::size_t(i) + 4] != XCB_ATOM_NONE && !qtFormats.isEmpty())
            m_formats.push_back({atoms[std::size_t(i) + 4], qtFormats.front()});
    }

    m_notifier =
        new QSocketNotifier(xcb_get_file_descriptor(m_connection), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &X11ClipboardReader::readEvents);
    m_patience.setSingleShot(true);
    m_patience.setTimerType(Qt::PreciseTimer); // never early
    m_patience.setInterval(ClipboardPictureReader::patienceMs);
    connect(&m_patience, &QTimer::timeout, this, [this] { end({}); });
}

X11ClipboardReader::~X11ClipboardReader()
{
    if (m_connection)
        xcb_disconnect(m_connection);
}

void X11ClipboardReader::read()
{
    cancel();
    const auto owner = take(&xcb_get_selection_owner_reply, m_connection,
                            xcb_get_selection_owner(m_connection, m_clipboard));
    // With no holder, finished() is emitted before read() returns, so the caller must be connected
    // by then.
    if (!owner || owner->owner == XCB_NONE) {
        end({});
        return;
    }
    // Set before events are handled, since handle() ignores everything while Idle.
    m_step = Step::Formats;
    ask(m_targets);
    // Events that came in with the owner's reply are already queued.
    QTimer::singleShot(0, this, &X11ClipboardReader::readEvents);
}

void X11ClipboardReader::cancel()
{
    // Requests already sent cannot be called back; their answers find the step Idle, or a
    // different target asked for, and are ignored.
    m_step = Step::Idle;
    m_patience.stop();
    m_data.clear();
    m_incremental = false;
}

void X11ClipboardReader::ask(xcb_atom_t target)
{
    m_asked = target;
    m_incremental = false;
    m_data.clear();
    // Clears what a dropped read may have left in the property, before the holder is asked to
    // write there.
    xcb_delete_property(m_connection, m_window, m_property);
    xcb_convert_selection(m_connection, m_window, m_clipboard, target, m_property,
                          XCB_CURRENT_TIME);
    // Nothing here waits for a reply, so the requests must be pushed out by hand.
    xcb_flush(m_connection);
    m_patience.start();
}

void X11ClipboardReader::readEvents()
{
    // A slot of finished() can run inside this loop, which goes on using the connection, so the
    // reader must outlive that call.
    while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
        handle(event);
        std::free(event);
    }
    // A null event means either an empty queue or a broken connection, so the error is checked
    // afterwards; a read under way then ends without a picture.
    if (xcb_connection_has_error(m_connection) && m_step != Step::Idle)
        end({});
}

void X11ClipboardReader::handle(const xcb_generic_event_t *event)
{
    if (m_step == Step::Idle)
        return;
    // The top bit marks events sent by another client, as the holder's answer is; masking it
    // leaves the plain event type.
    switch (event->response_type & 0x7F) {
    case XCB_SELECTION_NOTIFY: {
        const auto *notify = reinterpret_cast<const xcb_selection_notify_event_t *>(event);
        if (notify->requestor != m_window || notify->selection != m_clipboard ||
            notify->target != m_asked)
            return; // an answer to an earlier request
        if (notify->property == XCB_NONE) {
            end({}); // refused
            return;
        }
        // Taking the property deletes it, which also tells a holder sending in pieces to go on.
        const auto property = take(&xcb_get_property_reply, m_connection,
                                   xcb_get_property(m_connection, 1, m_window, m_property,
                                                    XCB_GET_PROPERTY_TYPE_ANY, 0, UINT32_MAX / 4));
        if (!property) {
            end({});
            return;
        }
        // This type announces a transfer in pieces; the property's content is not picture data and
        // is passed over.
        if (property->type == m_incr) {
            m_incremental = true;
            m_patience.start();
            return;
        }
        received(QByteArray(static_cast<const char *>(xcb_get_property_value(property.get())),
                            xcb_get_property_value_length(property.get())));
        return;
    }
    case XCB_PROPERTY_NOTIFY: {
        const auto *change = reinterpret_cast<const xcb_property_notify_event_t *>(event);
        // Before a transfer in pieces is announced, a new value belongs to the selection answer
        // and must not be taken here. Deletions, the reader's own among them, raise this event too
        // and are skipped.
        if (!m_incremental || change->window != m_window || change->atom != m_property ||
            change->state != XCB_PROPERTY_NEW_VALUE)
            return;
        // The length counts 4-byte units: 1073741823 of them are 4294967292 bytes, which still
        // fits in 32 bits.
        const auto piece = take(&xcb_get_property_reply, m_connection,
                                xcb_get_property(m_connection, 1, m_window, m_property,
                                                 XCB_GET_PROPERTY_TYPE_ANY, 0, UINT32_MAX / 4));
        if (!piece) {
            end({});
            return;
        }
        const int length = xcb_get_property_value_length(piece.get());
        // An empty piece marks the end. The data is moved out first because received() leads to
        // ask() or cancel(), and both clear m_data.
        if (length == 0) {
            m_incremental = false;
            received(std::exchange(m_data, {}));
            return;
        }
        // Checked before appending, so m_data stays within 268435456 bytes; a piece that exactly
        // reaches the limit is kept.
        if (m_data.size() + length > largestData) {
            end({});
            return;
        }
        m_data.append(static_cast<const char *>(xcb_get_property_value(piece.get())), length);
        // The time limit applies to each piece, not to the whole transfer.
        m_patience.start();
        return;
    }
    default:
        return;
    }
}

void X11ClipboardReader::received(const QByteArray &data)
{
    if (m_step == Step::Formats) {
        // The holder's formats; the first picture format in our order of preference is asked
        // for, and no other.
        std::vector<xcb_atom_t> offered(std::size_t(data.size()) / sizeof(xcb_atom_t));
        // The bytes are a plain array of 4-byte atoms: 12 bytes give 3, and a leftover of fewer
        // than 4 bytes is dropped.
        std::memcpy(offered.data(), data.constData(), offered.size() * sizeof(xcb_atom_t));
        // Our list is the outer loop, so its order decides: a holder offering BMP before PNG is
        // still asked for PNG.
        for (const Format &format : m_formats) {
            if (std::find(offered.begin(), offered.end(), format.atom) != offered.end()) {
                m_step = Step::Picture;
                m_chosenFormat = format.qtFormat;
                ask(format.atom);
                return;
            }
        }
        end({}); // no picture
        return;
    }
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    // QImageReader's allocation limit refuses pictures too large to hold; they come back null
    // like undecodable ones.
    QImageReader reader(&buffer, m_chosenFormat);
    end(reader.read());
}

void X11ClipboardReader::end(const QImage &picture)
{
    // The state is reset before the signal, so that a slot may call read() at once without its new
    // read being wiped.
    cancel();
    emit finished(picture);
}

} // namespace desktop
