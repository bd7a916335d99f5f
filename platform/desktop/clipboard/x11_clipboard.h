// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// An X11 selection's data in one of the formats wanted, read over a connection of the reader's
// own so that the program holding the selection answers in events while the event loop runs on.
// The conversation with the holder is a SelectionTransfer's; this is its X server and its timers.
#pragma once

#include "platform/desktop/clipboard/selection_transfer.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QTimer>

#include <xcb/xcb.h>

#include <memory>

class QSocketNotifier;

namespace desktop {

class X11ClipboardReader final : public QObject, private SelectionTransfer::Peer
{
    Q_OBJECT

public:
    using Oversize = SelectionAssembly::Oversize;

    // How long an answer the read no longer wants is taken to its end, in the reader's
    // patiences: a holder that keeps sending beyond it is left. Long enough for a large text that
    // a busy machine takes in small pieces (10 MB in well over ten seconds); one drain at a time
    // keeps the window's thread free meanwhile.
    static constexpr int drainPatiences = 30;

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
    // How long an answer the read no longer wants is taken to its end at the most: 30 of the
    // reader's patiences unless said (a test of a holder that never stops says less).
    void setDrainMs(int milliseconds);

signals:
    // The index in `wanted` of the format read and its data; -1 and no data when the holder
    // offers none of them, refuses, sends more than the reader takes, or lets a request wait
    // longer than its patience.
    void finished(qsizetype format, const QByteArray &data);

private:
    using Window = SelectionTransfer::Window;
    using Atom = SelectionTransfer::Atom;
    using Head = SelectionTransfer::Peer::Head;
    using Piece = SelectionTransfer::Peer::Piece;

    // Runs what the socket notifier or a timer calls: the desktop's entries into the reader.
    template<typename Steps> void handleAnswer(Steps &&steps);
    void readEvents();
    void handle(const xcb_generic_event_t *event);

    // What the transfer asks of the server and the event loop.
    Window createWindow() override;
    void destroyWindow(Window window) override;
    void convert(Window window, Atom target) override;
    std::optional<Head> head(Window window) override;
    std::optional<Piece> piece(Window window, std::uint32_t offset, std::uint32_t units) override;
    void deleteProperty(Window window) override;
    void startPatience(Window window) override;
    void stopPatience(Window window) override;
    void readLater() override;
    void cancelReadLater() override;
    void ended(qsizetype format, const QByteArray &data) override;
    std::int64_t clockMs() override;

    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = 0;
    xcb_atom_t m_selection = 0, m_property = 0;
    std::unique_ptr<SelectionTransfer> m_transfer;
    QSocketNotifier *m_notifier = nullptr;
    int m_patienceMs;
    QHash<Window, QTimer *> m_patience; // the read's (0) and each drain's
    qsizetype m_takenIn = 0;            // bytes of the holder's answers read in since the last end
    QTimer m_nextPiece;
};

} // namespace desktop
