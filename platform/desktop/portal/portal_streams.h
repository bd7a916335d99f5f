// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// The streams of one screen-cast session, on PipeWire's own thread loop. Its callbacks run on
// that thread; the program's thread reads the newest pixels and pointer place under one lock
// (m_lock), and starts, pauses and ends the streams under the loop's own lock.
#pragma once

#include "colour/colour.h"
#include "platform/desktop/decoders/frame_store.h"
#include "platform/desktop/portal/pipewire_library.h"

#include <QPoint>
#include <QtGlobal>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace desktop {

// The streams of one portal session. Buffers arrive on PipeWire's own thread; each stream notes
// where the pixels of its newest buffer that has them lie (its file, not mapped and not copied),
// and the pointer's place from the cursor metadata of every buffer, in order; every buffer goes
// back to PipeWire at once (mutter loses the pointer's place of a movement whose buffer a client
// still holds). The ticks read both under the lock.
class PortalStreams
{
public:
    PortalStreams(const PipeWire &pw, int fd, const std::vector<uint> &nodes);
    ~PortalStreams();
    Q_DISABLE_COPY_MOVE(PortalStreams)

    bool isConnected() const { return m_core != nullptr; }
    // Whether a stream has ended or failed, or the connection to PipeWire broke: the cast is
    // over, and only a new session brings frames again.
    bool hasEnded() const;
    void setActive(bool active);
    std::optional<colour::ColourValue> pixelUnderPointer();

    std::atomic<quint64> frames{0}, pointerMoves{0};

private:
    struct Stream
    {
        PortalStreams *owner = nullptr;
        pw_stream *stream = nullptr;
        spa_hook listener{};
        spa_video_info_raw format{};
        FrameStore frame;            // where the newest frame lies, in `framed`
        pw_buffer *framed = nullptr; // its buffer, until PipeWire takes it away
        bool pointerHere = false;    // the newest cursor metadata put the pointer on this stream
        QPoint pointer;
        quint64 pointerSequence = 0;        // the buffer that placed it, counted over all streams
        bool streamed = false;              // frames have flowed since the stream connected
        std::atomic<qint64> pausedSince{0}; // paused by the other side since then (ms), or 0
    };

    // Called on PipeWire's thread: nothing thrown leaves them; what failed is dropped.
    static void stateChanged(void *data, pw_stream_state old, pw_stream_state state,
                             const char *error) noexcept;
    static void coreError(void *data, uint32_t id, int seq, int res, const char *message) noexcept;
    static void paramChanged(void *data, uint32_t id, const spa_pod *param) noexcept;
    static void onProcess(void *data) noexcept;
    static void bufferRemoved(void *data, pw_buffer *buffer) noexcept;
    void changeParams(Stream &stream, uint32_t id, const spa_pod *param);
    void process(Stream &stream);

    const PipeWire &m_pw;
    pw_thread_loop *m_loop = nullptr;
    pw_context *m_context = nullptr;
    pw_core *m_core = nullptr;
    std::vector<std::unique_ptr<Stream>> m_streams;
    std::mutex m_lock;
    quint64 m_received = 0;
    pw_stream_events m_events{};
    pw_core_events m_coreEvents{};
    spa_hook m_coreListener{};
    std::atomic<bool> m_ended{false};
    std::atomic<bool> m_active{false}; // frames wanted: set by setActive()
};

} // namespace desktop
