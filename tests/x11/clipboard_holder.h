// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// A clipboard holder of the test's own, for the tests on a real X server.
#pragma once

#include "tests/support/x11_support.h"

#include <QByteArray>
#include <QSocketNotifier>

#include <xcb/xcb.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace x11 {

// A program of the test's own that holds the clipboard (or another selection) over a connection
// of its own and offers a PNG. It answers as told: not at all; the list of formats only, keeping
// the requests for the data until the test answers them (in order); or with the data at once in
// one property of any size, or in pieces (INCR) of a given size, or in pieces for ever, until the
// requestor's window is gone. It counts what it was asked.
class ClipboardHolder
{
public:
    enum Way
    {
        None,
        FormatsOnly,
        OneProperty,
        InPieces,
        ForEver
    };

    explicit ClipboardHolder(Way way, QByteArray data = {}, const char *selection = "CLIPBOARD",
                             std::uint32_t pieceSize = 1024 * 1024)
        : m_way(way), m_data(std::move(data)), m_pieceSize(pieceSize)
    {
        m_connection = xcb_connect(nullptr, nullptr);
        const xcb_screen_t *root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        m_window = xcb_generate_id(m_connection);
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, root->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        m_clipboard = atom(selection);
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
    ~ClipboardHolder()
    {
        m_notifier.reset();
        xcb_disconnect(m_connection);
    }
    Q_DISABLE_COPY_MOVE(ClipboardHolder)

    int requestsForFormats = 0, requestsForPng = 0, otherRequests = 0;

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
    // The transfers in pieces under way: a requestor still takes them. Read from any thread.
    int transfersUnderWay() const { return m_transfers; }
    // Pieces sent in all, from any thread.
    long piecesSent() const { return m_pieces; }
    // The size an answer in pieces says it has at its start, in place of the data's own.
    void announce(std::uint32_t size) { m_announced = size; }

    // The holder's own window: the source of a drag it holds the selection for.
    xcb_window_t window() const { return m_window; }
    xcb_connection_t *connection() const { return m_connection; }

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
            else if (type == XCB_DESTROY_NOTIFY || type == 0) {
                // A requestor's window gone (or an error for it): its transfer with it.
                const xcb_window_t gone =
                    type == 0 ? reinterpret_cast<xcb_generic_error_t *>(event)->resource_id
                              : reinterpret_cast<xcb_destroy_notify_event_t *>(event)->window;
                std::erase_if(m_sending,
                              [&](const Sending &each) { return each.request.requestor == gone; });
            }
            m_transfers = int(m_sending.size());
            std::free(event);
        }
    }

    void answer(const xcb_selection_request_event_t &request)
    {
        if (m_way == None)
            return;
        if (request.target == m_targets) {
            ++requestsForFormats;
            const xcb_atom_t offered[] = {m_targets, m_png};
            xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, request.requestor,
                                request.property, XCB_ATOM_ATOM, 32, 2, offered);
            notify(request, request.property);
            return;
        }
        if (request.target != m_png) {
            ++otherRequests;
            notify(request, XCB_NONE);
            return;
        }
        ++requestsForPng;
        switch (m_way) {
        case None:
            return;
        case OneProperty:
            setProperty(request, m_png, m_data);
            notify(request, request.property);
            return;
        case InPieces:
        case ForEver: {
            // Told the size, the requestor deletes the property for each next piece; a requestor
            // that destroys its window leaves the transfer.
            const std::uint32_t events =
                XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
            xcb_change_window_attributes(m_connection, request.requestor, XCB_CW_EVENT_MASK,
                                         &events);
            const std::uint32_t size = m_announced ? m_announced : std::uint32_t(m_data.size());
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
        case FormatsOnly:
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
            const qsizetype length =
                m_way == ForEver ? qsizetype(m_pieceSize)
                                 : std::min<qsizetype>(m_pieceSize, m_data.size() - it->sent);
            setProperty(it->request, m_png,
                        m_way == ForEver ? QByteArray(length, 'x') : m_data.mid(it->sent, length));
            xcb_flush(m_connection);
            ++m_pieces;
            it->sent += length;
            if (length == 0)
                m_sending.erase(it); // that was the empty piece that ends it
            return;
        }
    }

    Way m_way;
    QByteArray m_data;
    std::uint32_t m_pieceSize;
    std::uint32_t m_announced = 0;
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
    std::atomic<int> m_transfers = 0;
    std::atomic<long> m_pieces = 0;
};

} // namespace x11
