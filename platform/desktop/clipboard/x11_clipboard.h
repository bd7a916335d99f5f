// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// An X11 selection's data in one of the formats wanted, read over a connection of the reader's
// own so that the program holding the selection answers in events while the event loop runs on.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QTimer>

#include "platform/desktop/decoders/selection_assembly.h"

#include <xcb/xcb.h>

#include <cstdint>
#include <vector>

class QSocketNotifier;

namespace desktop {

class X11ClipboardReader final : public QObject
{
    Q_OBJECT

public:
    using Oversize = SelectionAssembly::Oversize;

    // Connects to the display Qt runs on; isOpen() says whether there is one. `selection` is
    // the selection's name (CLIPBOARD, PRIMARY), `wanted` the formats (target names) asked for,
    // most wanted first; beyond `largest` bytes the data is refused or its start kept.
    X11ClipboardReader(const QByteArray &selection, const QList<QByteArray> &wanted,
                       qsizetype largest, Oversize oversize, int patienceMs, QObject *parent);
    ~X11ClipboardReader() override;
    Q_DISABLE_COPY_MOVE(X11ClipboardReader)

    bool isOpen() const { return m_connection != nullptr; }

    // Asks the holder of the selection for its list of formats once, then for the data of the
    // most wanted format it offers; finished() follows. A read under way is dropped, and so is
    // any late answer to it: each read asks from a window of its own.
    void read();
    // Drops a read under way; no finished() follows for it.
    void cancel();

signals:
    // The index in `wanted` of the format read and its data; -1 and no data when the holder
    // offers none of them, refuses, sends more than the reader takes, or lets a request wait
    // longer than its patience.
    void finished(qsizetype format, const QByteArray &data);

private:
    enum class Step
    {
        Idle,
        Formats, // the list of formats asked for
        Data,    // the data of the chosen format asked for
    };

    // Runs what the socket notifier or a timer calls: the desktop's entries into the reader.
    template<typename Steps> void handleAnswer(Steps &&steps);
    void readEvents();
    void handle(const xcb_generic_event_t *event);
    // The requestor window of the read under way, made anew.
    void newWindow();
    void ask(xcb_atom_t target);
    // Reads the property the holder has set, in pieces with the event loop running in between,
    // then hands it to propertyRead().
    void startPropertyRead();
    void readNextPiece();
    void propertyRead(QByteArray value);
    void received(const QByteArray &data);
    void end(qsizetype format, const QByteArray &data);
    // An answer the read no longer wants (cut at the cap, refused, superseded, or late), taken to
    // its end on its own window and thrown away, so that its holder, which may be sending it in
    // pieces, is never left waiting.
    void handOver();
    void drain(xcb_window_t window, bool inPieces);
    bool drainEvent(const xcb_generic_event_t *event);
    void endDrain(xcb_window_t window);

    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = 0;
    xcb_window_t m_window = 0; // the requestor of the read under way
    xcb_atom_t m_selection = 0, m_targets = 0, m_incr = 0, m_property = 0;
    std::vector<xcb_atom_t> m_wanted; // XCB_ATOM_NONE where the server knows no such name
    SelectionAssembly m_assembly;
    struct Drain
    {
        QTimer *patience = nullptr;
        bool inPieces = false;
    };
    QHash<xcb_window_t, Drain> m_drains;
    bool m_outstanding = false;       // the holder may still write its answer to m_window
    bool m_piecesOutstanding = false; // and it sends it in pieces

    QSocketNotifier *m_notifier = nullptr;
    QTimer m_patience;
    QTimer m_nextPiece;
    Step m_step = Step::Idle;
    xcb_atom_t m_asked = 0;  // the target asked for
    qsizetype m_chosen = -1; // its index in m_wanted
    struct
    {
        bool active = false;
        std::uint32_t offset = 0; // in 32-bit units, as the protocol counts
        std::uint32_t remaining = 0;
        QByteArray value;
    } m_reading;
};

} // namespace desktop
