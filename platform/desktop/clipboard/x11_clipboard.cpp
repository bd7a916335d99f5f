// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

#include "platform/desktop/clipboard/x11_clipboard.h"

#include "platform/desktop/decoders/selection_event.h"
#include "platform/desktop/x11/x11_connection.h"
#include "platform/failure/failure.h"

#include <QSocketNotifier>

#include <chrono>
#include <cstdlib>
#include <utility>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace desktop {
namespace {

using xcb::take;

// An answer whose reading leaves enough of the heap behind to give back.
constexpr qsizetype largeAnswer = 16 * 1024 * 1024;

} // namespace

// Carries an X11 selection read on its own connection without blocking the event loop on the
// holder. The constructor opens the connection, interns the atoms and builds the transfer that
// decides each step. After read() starts it, socket events and timers are handed to that transfer,
// which calls back through the Peer overrides to send requests, fetch properties and run timers.
// ended() closes a read by emitting finished().
X11ClipboardReader::X11ClipboardReader(const QByteArray &selection, const QList<QByteArray> &wanted,
                                       qsizetype largest, Oversize oversize, int patienceMs,
                                       QObject *parent)
    : QObject(parent), m_patienceMs(patienceMs)
{
    m_connection = xcb::connectToQtDisplay();
    // Leaves m_transfer null, which read(), setDrainMs() and cancel() test before they use it.
    if (!m_connection)
        return;
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;

    // Every atom asked for at once: one round trip to the server.
    QList<QByteArray> names = {selection, "TARGETS", "INCR", "MIRVAL_CLIPBOARD"};
    // The four fixed names come first, so the wanted formats start at index 4; the atom lookups
    // below rely on this order.
    names.append(wanted);
    std::vector<xcb_intern_atom_cookie_t> cookies;
    for (const QByteArray &atomName : names)
        cookies.push_back(
            xcb_intern_atom(m_connection, 0, std::uint16_t(atomName.size()), atomName.constData()));
    std::vector<xcb_atom_t> atoms;
    for (const auto &cookie : cookies) {
        const auto reply = take(&xcb_intern_atom_reply, m_connection, cookie);
        // A failed reply still takes its place in the list, or every later atom would shift to the
        // wrong name.
        atoms.push_back(reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE));
    }
    m_selection = atoms[0];
    m_property = atoms[3];
    SelectionTransfer::Peer &peer = *this;
    // The drain limit is multiplied in 64 bits: a patience of 2000 ms gives 30 * 2000 = 60000 ms.
    m_transfer = std::make_unique<SelectionTransfer>(
        peer, atoms[0], atoms[1], atoms[2],
        std::vector<SelectionTransfer::Atom>(atoms.begin() + 4, atoms.end()), largest, oversize,
        drainPatiences * std::int64_t(patienceMs));

    m_notifier =
        new QSocketNotifier(xcb_get_file_descriptor(m_connection), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this,
            [this] { handleAnswer([&] { readEvents(); }); });
    // With a zero interval, each piece is read in a turn of the event loop of its own, so other
    // events get in between pieces.
    m_nextPiece.setSingleShot(true);
    m_nextPiece.setInterval(0);
    connect(&m_nextPiece, &QTimer::timeout, this,
            [this] { handleAnswer([&] { m_transfer->readNextPiece(); }); });
}

template<typename Steps> void X11ClipboardReader::handleAnswer(Steps &&steps)
{
    // An answer that cannot be taken (an allocation for a huge one, say) ends the read without
    // data, as a refusal does.
    if (!failure::attempt(std::forward<Steps>(steps)))
        failure::attempt([&] { m_transfer->connectionBroken(); });
}

X11ClipboardReader::~X11ClipboardReader()
{
    // Goes while the connection is still open, since any call it makes back to this object needs
    // one.
    m_transfer.reset();
    if (m_connection)
        xcb_disconnect(m_connection);
}

void X11ClipboardReader::read()
{
    if (!m_transfer)
        return; // no X server: nothing to read from
    // Waits for the X server, not for the holder. Meanwhile xcb may move events from the socket to
    // its own queue, where the notifier no longer sees them; hence the queued readEvents() below.
    const auto owner = take(&xcb_get_selection_owner_reply, m_connection,
                            xcb_get_selection_owner(m_connection, m_selection));
    m_transfer->read(owner && owner->owner != XCB_NONE);
    // Events that came in with the owner's reply are already queued.
    QTimer::singleShot(0, this, [this] { handleAnswer([&] { readEvents(); }); });
}

void X11ClipboardReader::setDrainMs(int milliseconds)
{
    if (m_transfer)
        m_transfer->setDrainMs(milliseconds);
}

void X11ClipboardReader::cancel()
{
    if (m_transfer)
        m_transfer->cancel();
}

void X11ClipboardReader::readEvents()
{
    while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
        handle(event);
        std::free(event);
    }
    // A null event means either an empty queue or a broken connection, so the two are told apart
    // here.
    if (xcb_connection_has_error(m_connection))
        m_transfer->connectionBroken();
}

void X11ClipboardReader::handle(const xcb_generic_event_t *event)
{
    // Every event the server sends is 32 bytes long, whatever its type.
    const auto said =
        selectionEventOf(QByteArrayView(reinterpret_cast<const char *>(event), 32), m_property);
    if (!said)
        return;
    if (said->kind == SelectionEvent::Kind::Notified)
        m_transfer->selectionNotified(said->window, said->selection, said->target, said->property);
    else
        m_transfer->propertyChanged(said->window);
}

X11ClipboardReader::Window X11ClipboardReader::createWindow()
{
    const xcb_window_t window = xcb_generate_id(m_connection);
    // Property changes are selected as the window is created, so that none made on it goes
    // unreported.
    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, m_root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                      &events);
    // The id is made on the client's side, so no reply is awaited; the request leaves with the
    // next flush, such as convert()'s.
    return window;
}

void X11ClipboardReader::destroyWindow(Window window)
{
    xcb_destroy_window(m_connection, window);
    xcb_flush(m_connection);
}

void X11ClipboardReader::convert(Window window, Atom target)
{
    xcb_convert_selection(m_connection, window, m_selection, target, m_property, XCB_CURRENT_TIME);
    xcb_flush(m_connection);
}

std::optional<X11ClipboardReader::Head> X11ClipboardReader::head(Window window)
{
    // Asking for zero units brings no data, only the type and, in bytes_after, the full size: 10
    // for a property of 10 bytes. The property is not deleted.
    const auto reply = take(
        &xcb_get_property_reply, m_connection,
        xcb_get_property(m_connection, 0, window, m_property, XCB_GET_PROPERTY_TYPE_ANY, 0, 0));
    if (!reply)
        return std::nullopt;
    return Head{reply->type, reply->bytes_after};
}

std::optional<X11ClipboardReader::Piece>
X11ClipboardReader::piece(Window window, std::uint32_t offset, std::uint32_t units)
{
    // Offset and length count 4-byte units: offset 2 and units 4 on 100 bytes give bytes 8 to 23
    // and leave 76 after them.
    const auto reply = take(&xcb_get_property_reply, m_connection,
                            xcb_get_property(m_connection, 0, window, m_property,
                                             XCB_GET_PROPERTY_TYPE_ANY, offset, units));
    if (!reply)
        return std::nullopt;
    m_takenIn += xcb_get_property_value_length(reply.get());
    // The bytes are copied, because the reply's memory goes when this method returns.
    return Piece{QByteArray(static_cast<const char *>(xcb_get_property_value(reply.get())),
                            xcb_get_property_value_length(reply.get())),
                 reply->bytes_after};
}

void X11ClipboardReader::deleteProperty(Window window)
{
    // In an incremental transfer the deletion is the holder's signal to write the next piece, so
    // it must be flushed at once.
    xcb_delete_property(m_connection, window, m_property);
    xcb_flush(m_connection);
}

void X11ClipboardReader::startPatience(Window window)
{
    // A reference into the hash: a new window gets a null entry, which is filled in below.
    QTimer *&patience = m_patience[window];
    if (!patience) {
        patience = new QTimer(this);
        patience->setSingleShot(true);
        patience->setTimerType(Qt::PreciseTimer); // never early
        patience->setInterval(m_patienceMs);
        connect(patience, &QTimer::timeout, this, [this, window] {
            failure::attempt([&] { m_transfer->patienceOver(window); },
                             "the clipboard's holder too slow");
        });
    }
    // Starting a running timer again gives the holder the whole interval anew.
    patience->start();
}

void X11ClipboardReader::stopPatience(Window window)
{
    // A drain's timer goes with it; the read's own is kept for the next read.
    if (window == 0) {
        if (QTimer *patience = m_patience.value(0))
            patience->stop();
        return;
    }
    // Taken out of the hash first, so no entry is left pointing at a deleted timer. Deletion is
    // deferred in case this is reached from that timer's own timeout.
    if (QTimer *patience = m_patience.take(window)) {
        patience->stop();
        patience->deleteLater();
    }
}

void X11ClipboardReader::readLater()
{
    m_nextPiece.start();
}

void X11ClipboardReader::cancelReadLater()
{
    m_nextPiece.stop();
}

void X11ClipboardReader::ended(qsizetype format, const QByteArray &data)
{
    // What a large answer took of the heap goes back to the system once it is put together or
    // thrown away, rather than stay with the program for good.
    if (std::exchange(m_takenIn, 0) > largeAnswer) {
#if defined(__GLIBC__)
        malloc_trim(0);
#endif
    }
    // Emitted last, so a slot that starts another read finds the byte count already reset.
    emit finished(format, data);
}

std::int64_t X11ClipboardReader::clockMs()
{
    // A steady clock does not jump when the system time is set; only differences between its
    // values mean anything.
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace desktop
