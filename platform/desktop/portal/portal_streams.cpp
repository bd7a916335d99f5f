// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

#include "platform/desktop/portal/portal_streams.h"

#include "platform/failure/failure.h"

#include <QDeadlineTimer>

#include <unistd.h>

#include <vector>

namespace desktop {
namespace {

// Buffers asked of the compositor for each stream: every buffer goes back to it as soon as it is
// seen, so two keep it from waiting on the picker, and a third covers a tick that holds the lock
// meanwhile. They are not mapped here (the pixel under the pointer is read from the file), so
// their count costs the picker no memory.
constexpr int fewestBuffers = 3;

// The size of cursor metadata that mutter offers, and no other: a sprite of up to 384 x 384.
constexpr int cursorMetaSize(int width, int height)
{
    return int(sizeof(spa_meta_cursor) + sizeof(spa_meta_bitmap)) + width * height * 4;
}

} // namespace

bool PortalStreams::hasEnded() const
{
    if (m_ended)
        return true;
    // A pause the other side made that has lasted a second.
    const qint64 now = QDeadlineTimer::current().deadline();
    for (const auto &stream : m_streams) {
        const qint64 since = stream->pausedSince.load();
        if (since != 0 && now - since > 1000)
            return true;
    }
    return false;
}

PortalStreams::PortalStreams(const PipeWire &pw, int fd, const std::vector<uint> &nodes) : m_pw(pw)
{
    m_events.version = PW_VERSION_STREAM_EVENTS;
    m_events.state_changed = &PortalStreams::stateChanged;
    m_events.param_changed = &PortalStreams::paramChanged;
    m_coreEvents.version = PW_VERSION_CORE_EVENTS;
    m_coreEvents.error = &PortalStreams::coreError;
    m_events.process = &PortalStreams::onProcess;
    m_events.remove_buffer = &PortalStreams::bufferRemoved;

    m_loop = m_pw.pw_thread_loop_new("mirval-screen", nullptr);
    if (!m_loop) {
        ::close(fd);
        return;
    }
    m_context = m_pw.pw_context_new(m_pw.pw_thread_loop_get_loop(m_loop), nullptr, 0);
    m_pw.pw_thread_loop_lock(m_loop);
    m_pw.pw_thread_loop_start(m_loop);
    m_core = m_context ? m_pw.pw_context_connect_fd(m_context, fd, nullptr, 0) : nullptr;
    if (!m_core) {
        m_pw.pw_thread_loop_unlock(m_loop);
        qCDebug(portalLog, "PipeWire refused the portal's connection");
        return;
    }
    // PipeWire's method macros are GNU statement expressions.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"
    pw_core_add_listener(m_core, &m_coreListener, &m_coreEvents, this);
#pragma GCC diagnostic pop
    for (const uint node : nodes) {
        auto stream = std::make_unique<Stream>();
        stream->owner = this;
        stream->stream = m_pw.pw_stream_new(
            m_core, "mirval",
            m_pw.pw_properties_new(PW_KEY_MEDIA_TYPE, "Video", PW_KEY_MEDIA_CATEGORY, "Capture",
                                   PW_KEY_MEDIA_ROLE, "Screen", nullptr));
        if (!stream->stream)
            continue;
        m_pw.pw_stream_add_listener(stream->stream, &stream->listener, &m_events, stream.get());
        // Raw video in any 32-bit order the compositor has, of any size and rate.
        spa_rectangle size{1920, 1080}, smallest{1, 1}, largest{16384, 16384};
        spa_fraction rate{0, 1}, slowest{0, 1}, fastest{1000, 1};
        uint8_t buffer[1024];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
        spa_pod_builder builder = SPA_POD_BUILDER_INIT(buffer, sizeof buffer);
        const spa_pod *params[] = {static_cast<const spa_pod *>(spa_pod_builder_add_object(
            &builder, SPA_TYPE_OBJECT_Format, SPA_PARAM_EnumFormat, SPA_FORMAT_mediaType,
            SPA_POD_Id(SPA_MEDIA_TYPE_video), SPA_FORMAT_mediaSubtype,
            SPA_POD_Id(SPA_MEDIA_SUBTYPE_raw), SPA_FORMAT_VIDEO_format,
            SPA_POD_CHOICE_ENUM_Id(
                9, SPA_VIDEO_FORMAT_BGRx, SPA_VIDEO_FORMAT_BGRx, SPA_VIDEO_FORMAT_BGRA,
                SPA_VIDEO_FORMAT_RGBx, SPA_VIDEO_FORMAT_RGBA, SPA_VIDEO_FORMAT_xRGB,
                SPA_VIDEO_FORMAT_ARGB, SPA_VIDEO_FORMAT_xBGR, SPA_VIDEO_FORMAT_ABGR),
            SPA_FORMAT_VIDEO_size, SPA_POD_CHOICE_RANGE_Rectangle(&size, &smallest, &largest),
            SPA_FORMAT_VIDEO_framerate, SPA_POD_CHOICE_RANGE_Fraction(&rate, &slowest, &fastest)))};
#pragma GCC diagnostic pop
        m_pw.pw_stream_connect(stream->stream, PW_DIRECTION_INPUT, node,
                               pw_stream_flags(PW_STREAM_FLAG_AUTOCONNECT), params, 1);
        m_streams.push_back(std::move(stream));
    }
    m_pw.pw_thread_loop_unlock(m_loop);
}

PortalStreams::~PortalStreams()
{
    if (!m_loop)
        return;
    m_pw.pw_thread_loop_stop(m_loop);
    for (auto &stream : m_streams)
        m_pw.pw_stream_destroy(stream->stream);
    if (m_core)
        m_pw.pw_core_disconnect(m_core);
    if (m_context)
        m_pw.pw_context_destroy(m_context);
    m_pw.pw_thread_loop_destroy(m_loop);
}

void PortalStreams::setActive(bool active)
{
    if (!m_loop)
        return;
    m_pw.pw_thread_loop_lock(m_loop);
    m_active = active;
    for (auto &stream : m_streams) {
        stream->pausedSince = 0;
        m_pw.pw_stream_set_active(stream->stream, active);
    }
    m_pw.pw_thread_loop_unlock(m_loop);
}

void PortalStreams::stateChanged(void *data, pw_stream_state, pw_stream_state state,
                                 const char *) noexcept
{
    // A stream goes back to unconnected only when its node is gone: the compositor ended the
    // cast (as when the portal's backend ends), or the stream is being destroyed.
    auto &stream = *static_cast<Stream *>(data);
    PortalStreams &owner = *stream.owner;
    if (state == PW_STREAM_STATE_ERROR || state == PW_STREAM_STATE_UNCONNECTED)
        owner.m_ended = true;
    if (state == PW_STREAM_STATE_STREAMING) {
        stream.streamed = true;
        stream.pausedSince = 0;
    } else if (state == PW_STREAM_STATE_PAUSED && stream.streamed && owner.m_active) {
        // Paused by the other side while frames were wanted: mutter pauses a stream whose cast
        // it ended (as when the portal's backend ends). A pause that lasts is an end.
        stream.pausedSince = QDeadlineTimer::current().deadline();
    }
}

void PortalStreams::coreError(void *data, uint32_t id, int, int, const char *) noexcept
{
    // An error of the core itself is one of the connection: nothing more comes over it.
    if (id == PW_ID_CORE)
        static_cast<PortalStreams *>(data)->m_ended = true;
}

void PortalStreams::paramChanged(void *data, uint32_t id, const spa_pod *param) noexcept
{
    auto &stream = *static_cast<Stream *>(data);
    failure::attempt([&] { stream.owner->changeParams(stream, id, param); });
}

void PortalStreams::changeParams(Stream &stream, uint32_t id, const spa_pod *param)
{
    if (!param || id != SPA_PARAM_Format)
        return;
    uint32_t mediaType = 0, mediaSubtype = 0;
    if (spa_format_parse(param, &mediaType, &mediaSubtype) < 0 ||
        mediaType != SPA_MEDIA_TYPE_video || mediaSubtype != SPA_MEDIA_SUBTYPE_raw)
        return;
    {
        const std::lock_guard lock(stream.owner->m_lock);
        spa_format_video_raw_parse(param, &stream.format);
    }
    // Plain memory (without a GPU the compositor sends memfds), a header, and cursor metadata of
    // a range that holds the one size mutter offers: with a smaller fixed size the stream runs but
    // no buffer carries the pointer.
    uint8_t buffer[1024];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
    spa_pod_builder builder = SPA_POD_BUILDER_INIT(buffer, sizeof buffer);
    const spa_pod *params[] = {
        static_cast<const spa_pod *>(spa_pod_builder_add_object(
            &builder, SPA_TYPE_OBJECT_ParamBuffers, SPA_PARAM_Buffers, SPA_PARAM_BUFFERS_buffers,
            SPA_POD_CHOICE_RANGE_Int(fewestBuffers, fewestBuffers, 16), SPA_PARAM_BUFFERS_dataType,
            SPA_POD_CHOICE_FLAGS_Int((1 << SPA_DATA_MemFd) | (1 << SPA_DATA_MemPtr)))),
        static_cast<const spa_pod *>(spa_pod_builder_add_object(
            &builder, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta, SPA_PARAM_META_type,
            SPA_POD_Id(SPA_META_Header), SPA_PARAM_META_size,
            SPA_POD_Int(int(sizeof(spa_meta_header))))),
        static_cast<const spa_pod *>(spa_pod_builder_add_object(
            &builder, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta, SPA_PARAM_META_type,
            SPA_POD_Id(SPA_META_Cursor), SPA_PARAM_META_size,
            SPA_POD_CHOICE_RANGE_Int(cursorMetaSize(384, 384), cursorMetaSize(1, 1),
                                     cursorMetaSize(1024, 1024))))};
#pragma GCC diagnostic pop
    stream.owner->m_pw.pw_stream_update_params(stream.stream, params, 3);
}

void PortalStreams::onProcess(void *data) noexcept
{
    auto &stream = *static_cast<Stream *>(data);
    failure::attempt([&] { stream.owner->process(stream); });
}

namespace {

// The byte order of a negotiated format; none for a format the stream did not ask for.
std::optional<PixelOrder> pixelOrder(uint32_t format)
{
    switch (format) {
    case SPA_VIDEO_FORMAT_BGRx:
    case SPA_VIDEO_FORMAT_BGRA:
        return PixelOrder::BGRx;
    case SPA_VIDEO_FORMAT_RGBx:
    case SPA_VIDEO_FORMAT_RGBA:
        return PixelOrder::RGBx;
    case SPA_VIDEO_FORMAT_xRGB:
    case SPA_VIDEO_FORMAT_ARGB:
        return PixelOrder::xRGB;
    case SPA_VIDEO_FORMAT_xBGR:
    case SPA_VIDEO_FORMAT_ABGR:
        return PixelOrder::xBGR;
    default:
        return std::nullopt;
    }
}

// A side of the negotiated size as the frame store takes it; 0 for one no frame could have.
int side(uint32_t length)
{
    return length <= uint32_t(FrameStore::largestSide) ? int(length) : 0;
}

} // namespace

void PortalStreams::process(Stream &stream)
{
    // Every buffer waiting is taken: a movement of the pointer alone sends one with cursor
    // metadata and no pixels, and several can queue up; their places are applied in order. Every
    // buffer goes back to PipeWire at once, after the lock that the sampling tick takes (mutter
    // loses the pointer's place of a movement while a client keeps one of its buffers), and the
    // newest frame is read where it lies in its buffer's file, nothing copied: the compositor may
    // draw a newer frame there meanwhile, which is only the newer pixels sooner.
    std::vector<pw_buffer *> done;
    {
        const std::lock_guard lock(m_lock);
        while (pw_buffer *buffer = m_pw.pw_stream_dequeue_buffer(stream.stream)) {
            spa_buffer *data = buffer->buffer;
            ++m_received;
            const spa_data *plane = data->n_datas > 0 ? &data->datas[0] : nullptr;
            // The compositor writes the pointer's place into every buffer while the pointer is
            // on the stream's monitor, and a cursor of id 0 while it is elsewhere (mutter, as it
            // records a monitor: the pointer outside is neither shown nor placed).
            const auto *cursor = static_cast<const spa_meta_cursor *>(
                spa_buffer_find_meta_data(data, SPA_META_Cursor, sizeof(spa_meta_cursor)));
            if (cursor && spa_meta_cursor_is_valid(cursor)) {
                const int width = int(stream.format.size.width);
                const int height = int(stream.format.size.height);
                stream.pointer = QPoint(cursor->position.x, cursor->position.y);
                stream.pointerHere = cursor->position.x >= 0 && cursor->position.y >= 0 &&
                                     cursor->position.x < width && cursor->position.y < height;
                stream.pointerSequence = m_received;
                ++pointerMoves;
            } else if (cursor) {
                stream.pointerHere = false;
            }
            const auto *header = static_cast<const spa_meta_header *>(
                spa_buffer_find_meta_data(data, SPA_META_Header, sizeof(spa_meta_header)));
            const bool corrupted = header && (header->flags & SPA_META_HEADER_FLAG_CORRUPTED);
            const std::optional<PixelOrder> order = pixelOrder(stream.format.format);
            // Where the pixels are: the compositor's memfd (not mapped here: read with pread,
            // so that a file shorter than declared, or cut later, cannot end the program), or
            // memory already in the program.
            FrameMemory memory;
            if (plane && plane->type == SPA_DATA_MemFd && plane->fd >= 0) {
                memory.fd = int(plane->fd);
                memory.fileOffset = plane->mapoffset;
            } else if (plane && plane->type == SPA_DATA_MemPtr) {
                memory.data = static_cast<const uint8_t *>(plane->data);
            }
            memory.size = plane ? plane->maxsize : 0;
            const bool hasPixels =
                plane && plane->chunk && plane->chunk->size > 0 && (memory.data || memory.fd >= 0);
            // Checked against its buffer, its file and the negotiated size before a byte of it
            // is read; a frame that does not fit is dropped and its buffer goes back.
            bool taken = false;
            if (hasPixels && !corrupted && order)
                failure::attempt([&] {
                    taken = stream.frame.take(
                        {*order, side(stream.format.size.width), side(stream.format.size.height)},
                        memory, {plane->chunk->offset, plane->chunk->stride, plane->chunk->size});
                });
            if (taken) {
                ++frames;
                stream.framed = buffer;
            }
            done.push_back(buffer);
        }
    }
    for (pw_buffer *buffer : done)
        m_pw.pw_stream_queue_buffer(stream.stream, buffer);
}

void PortalStreams::bufferRemoved(void *data, pw_buffer *buffer) noexcept
{
    // PipeWire takes a buffer back (the format changed, the stream ends): the frame in it goes.
    auto &stream = *static_cast<Stream *>(data);
    failure::attempt([&] {
        const std::lock_guard lock(stream.owner->m_lock);
        if (stream.framed == buffer) {
            stream.framed = nullptr;
            stream.frame.clear();
        }
    });
}

std::optional<colour::ColourValue> PortalStreams::pixelUnderPointer()
{
    const std::lock_guard lock(m_lock);
    // The stream the pointer was last reported on.
    const Stream *on = nullptr;
    for (const auto &stream : m_streams) {
        if (stream->pointerHere && (!on || stream->pointerSequence > on->pointerSequence))
            on = stream.get();
    }
    if (!on)
        return std::nullopt;
    return on->frame.pixel(on->pointer.x(), on->pointer.y());
}

} // namespace desktop
