#include "platform/desktop/portal_screen.h"

#include "platform/desktop/frame_store.h"
#include "platform/failure/failure.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>
#include <QDeadlineTimer>
#include <QLibrary>
#include <QLoggingCategory>
#include <QPoint>

#include <atomic>
#include <mutex>
#include <unistd.h>
#include <utility>
#include <vector>

// PipeWire's headers build their parameters with C idioms that ISO C++ only knows as extensions.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <pipewire/pipewire.h>
#include <spa/buffer/meta.h>
#include <spa/param/video/format-utils.h>
#include <spa/utils/result.h>
#pragma GCC diagnostic pop

namespace desktop {
namespace {

// What the portal exchange went through and why it stopped; off unless the logging rules turn it
// on (QT_LOGGING_RULES="mirval.portal.debug=true").
Q_LOGGING_CATEGORY(portalLog, "mirval.portal", QtInfoMsg)

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString screenCast = QStringLiteral("org.freedesktop.portal.ScreenCast");

// The portal's values for SelectSources.
constexpr uint monitors = 1;       // types: whole monitors
constexpr uint cursorMetadata = 4; // cursor_mode: the pointer's place in each buffer
constexpr uint whileRunning = 1;   // persist_mode: the grant lasts while the program runs

// Buffers asked of the compositor for each stream: every buffer goes back to it as soon as it is
// copied, so two keep it from waiting on the picker, and a third covers a tick that holds the
// lock meanwhile. Each is a whole monitor's frame: with the compositor's own count the picker
// kept some 75 MB more of them mapped (BENCHMARKS.md).
constexpr int fewestBuffers = 3;

// The size of cursor metadata that mutter offers, and no other: a sprite of up to 384 x 384.
constexpr int cursorMetaSize(int width, int height)
{
    return int(sizeof(spa_meta_cursor) + sizeof(spa_meta_bitmap)) + width * height * 4;
}

// PipeWire's entry points, opened on the first session: only a Wayland session needs them, and
// linked in, the library would cost every start on X11 its loading and 0.4 MiB for nothing. Its
// inline helpers (the parameter builders and parsers) come from the headers.
#define MIRVAL_PIPEWIRE_FUNCTIONS(F)                                                               \
    F(pw_init)                                                                                     \
    F(pw_thread_loop_new)                                                                          \
    F(pw_thread_loop_get_loop)                                                                     \
    F(pw_thread_loop_start)                                                                        \
    F(pw_thread_loop_stop)                                                                         \
    F(pw_thread_loop_lock)                                                                         \
    F(pw_thread_loop_unlock)                                                                       \
    F(pw_thread_loop_destroy)                                                                      \
    F(pw_context_new)                                                                              \
    F(pw_context_connect_fd)                                                                       \
    F(pw_context_destroy)                                                                          \
    F(pw_core_disconnect)                                                                          \
    F(pw_properties_new)                                                                           \
    F(pw_stream_new)                                                                               \
    F(pw_stream_add_listener)                                                                      \
    F(pw_stream_connect)                                                                           \
    F(pw_stream_update_params)                                                                     \
    F(pw_stream_set_active)                                                                        \
    F(pw_stream_dequeue_buffer)                                                                    \
    F(pw_stream_queue_buffer)                                                                      \
    F(pw_stream_destroy)

struct PipeWire
{
#define MIRVAL_DECLARE(name) decltype(&::name) name = nullptr;
    MIRVAL_PIPEWIRE_FUNCTIONS(MIRVAL_DECLARE)
#undef MIRVAL_DECLARE
};

// The library, loaded and initialised once for the process; null where it cannot be loaded.
const PipeWire *pipeWire()
{
    static const std::optional<PipeWire> loaded = []() -> std::optional<PipeWire> {
        QLibrary library(QStringLiteral("pipewire-0.3"), 0);
        if (!library.load()) {
            qCDebug(portalLog) << "no PipeWire:" << library.errorString();
            return std::nullopt;
        }
        PipeWire functions;
        bool complete = true;
#define MIRVAL_RESOLVE(name)                                                                       \
    functions.name = reinterpret_cast<decltype(functions.name)>(library.resolve(#name));           \
    complete = complete && functions.name;
        MIRVAL_PIPEWIRE_FUNCTIONS(MIRVAL_RESOLVE)
#undef MIRVAL_RESOLVE
        if (!complete) {
            qCDebug(portalLog, "PipeWire's library lacks a function this program calls");
            return std::nullopt;
        }
        functions.pw_init(nullptr, nullptr);
        return functions;
    }();
    return loaded ? &*loaded : nullptr;
}

} // namespace

// --- PipeWire -----------------------------------------------------------------------------------

// The streams of one portal session. Buffers arrive on PipeWire's own thread; each stream keeps a
// copy of the pixels of its newest buffer that has them, and the pointer's place from the cursor
// metadata of every buffer, in order; every buffer goes back to PipeWire at once (mutter loses
// the pointer's place of a movement whose buffer a client still holds). The ticks read both
// under the lock.
class PortalStreams
{
public:
    PortalStreams(const PipeWire &pw, int fd, const std::vector<uint> &nodes);
    ~PortalStreams();
    PortalStreams(const PortalStreams &) = delete;
    PortalStreams &operator=(const PortalStreams &) = delete;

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
        FrameStore frame;
        bool pointerHere = false; // the newest cursor metadata put the pointer on this stream
        QPoint pointer;
        quint64 pointerAt = 0;              // when that was, in buffers received by all streams
        bool streamed = false;              // frames have flowed since the stream connected
        std::atomic<qint64> pausedSince{0}; // paused by the other side since then (ms), or 0
    };

    // Called on PipeWire's thread: nothing thrown leaves them; what failed is dropped.
    static void stateChanged(void *data, pw_stream_state old, pw_stream_state state,
                             const char *error) noexcept;
    static void coreError(void *data, uint32_t id, int seq, int res, const char *message) noexcept;
    static void paramChanged(void *data, uint32_t id, const spa_pod *param) noexcept;
    static void onProcess(void *data) noexcept;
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
    pw_core_add_listener(m_core, &m_coreListener, &m_coreEvents, this);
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
        m_pw.pw_stream_connect(
            stream->stream, PW_DIRECTION_INPUT, node,
            pw_stream_flags(PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS), params, 1);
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
    // metadata and no pixels, and several can queue up; their places are applied in order.
    const std::lock_guard lock(m_lock);
    while (pw_buffer *buffer = m_pw.pw_stream_dequeue_buffer(stream.stream)) {
        spa_buffer *data = buffer->buffer;
        ++m_received;
        const spa_data *plane = data->n_datas > 0 ? &data->datas[0] : nullptr;
        const bool hasPixels = plane && plane->data && plane->chunk->size > 0;
        // The compositor writes the pointer's place into every buffer while the pointer is on the
        // stream's monitor, and a cursor of id 0 while it is elsewhere (mutter, as it records a
        // monitor: the pointer outside is neither shown nor placed).
        const auto *cursor = static_cast<const spa_meta_cursor *>(
            spa_buffer_find_meta_data(data, SPA_META_Cursor, sizeof(spa_meta_cursor)));
        if (cursor && spa_meta_cursor_is_valid(cursor)) {
            const int width = int(stream.format.size.width);
            const int height = int(stream.format.size.height);
            stream.pointer = QPoint(cursor->position.x, cursor->position.y);
            stream.pointerHere = cursor->position.x >= 0 && cursor->position.y >= 0 &&
                                 cursor->position.x < width && cursor->position.y < height;
            stream.pointerAt = m_received;
            ++pointerMoves;
        } else if (cursor) {
            stream.pointerHere = false;
        }
        const auto *header = static_cast<const spa_meta_header *>(
            spa_buffer_find_meta_data(data, SPA_META_Header, sizeof(spa_meta_header)));
        const bool corrupted = header && (header->flags & SPA_META_HEADER_FLAG_CORRUPTED);
        const std::optional<PixelOrder> order = pixelOrder(stream.format.format);
        // Checked against its buffer and the negotiated size before a byte of it is read; a
        // frame that does not fit is dropped, and so is one whose copy fails, as the buffer
        // goes back all the same.
        bool taken = false;
        if (hasPixels && !corrupted && order)
            failure::attempt([&] {
                taken = stream.frame.take(
                    {*order, side(stream.format.size.width), side(stream.format.size.height)},
                    static_cast<const uint8_t *>(plane->data), plane->maxsize,
                    {plane->chunk->offset, plane->chunk->stride, plane->chunk->size});
            });
        if (taken)
            ++frames;
        m_pw.pw_stream_queue_buffer(stream.stream, buffer);
    }
}

std::optional<colour::ColourValue> PortalStreams::pixelUnderPointer()
{
    const std::lock_guard lock(m_lock);
    // The stream the pointer was last reported on.
    const Stream *on = nullptr;
    for (const auto &stream : m_streams) {
        if (stream->pointerHere && (!on || stream->pointerAt > on->pointerAt))
            on = stream.get();
    }
    if (!on)
        return std::nullopt;
    return on->frame.pixel(on->pointer.x(), on->pointer.y());
}

// --- The portal ---------------------------------------------------------------------------------

PortalScreen::PortalScreen(QObject *parent) : QObject(parent) {}

PortalScreen::~PortalScreen()
{
    m_pipewire.reset();
    closeSession();
}

quint64 PortalScreen::framesReceived() const
{
    return m_pipewire ? m_pipewire->frames.load() : 0;
}

quint64 PortalScreen::pointerMovesReceived() const
{
    return m_pipewire ? m_pipewire->pointerMoves.load() : 0;
}

void PortalScreen::setState(State state)
{
    if (state == m_state)
        return;
    m_state = state;
    emit stateChanged(state);
}

void PortalScreen::start()
{
    m_wanted = true;
    switch (m_state) {
    case State::Idle: {
        setState(State::Asking);
        if (!QDBusConnection::sessionBus().isConnected()) {
            giveUp(QStringLiteral("no session bus"));
            break;
        }
        // Without PipeWire a grant could not be used: the user is not asked for it.
        if (!pipeWire()) {
            giveUp(QStringLiteral("no PipeWire"));
            break;
        }
        QVariantMap options;
        options.insert(QStringLiteral("session_handle_token"),
                       QStringLiteral("mirval%1").arg(++m_requests));
        request(QStringLiteral("CreateSession"), {}, options, &PortalScreen::sessionCreated);
        break;
    }
    case State::Paused:
        if (m_pipewire->hasEnded()) {
            // Ended while sampling was off: asked for again, as after a refusal.
            dropSession(QStringLiteral("the screen cast ended"));
            start();
            break;
        }
        m_pipewire->setActive(true);
        setState(State::Streaming);
        break;
    case State::Asking:
    case State::Streaming:
        break;
    }
}

void PortalScreen::stop()
{
    m_wanted = false;
    if (m_state == State::Streaming) {
        m_pipewire->setActive(false);
        setState(State::Paused);
    }
}

std::optional<colour::ColourValue> PortalScreen::pixelUnderPointer()
{
    if (m_state != State::Streaming)
        return std::nullopt;
    if (m_pipewire->hasEnded()) {
        giveUp(QStringLiteral("the screen cast ended"));
        return std::nullopt;
    }
    return m_pipewire->pixelUnderPointer();
}

template<typename Steps> void PortalScreen::handleAnswer(Steps &&steps)
{
    if (!failure::attempt(std::forward<Steps>(steps)))
        failure::attempt([&] { giveUp(QStringLiteral("an answer could not be handled")); });
}

void PortalScreen::request(const QString &method, const QVariantList &arguments,
                           QVariantMap options, Answer answer)
{
    // The portal answers through a request object whose path is known beforehand; its Response
    // is listened for before the call, or a quick answer would be missed.
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QString token = QStringLiteral("mirval%1").arg(++m_requests);
    options.insert(QStringLiteral("handle_token"), token);
    QString sender = bus.baseService().mid(1);
    sender.replace(u'.', u'_');
    m_pendingRequest =
        QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
    m_pendingAnswer = answer;
    bus.connect(portalService, m_pendingRequest, QStringLiteral("org.freedesktop.portal.Request"),
                QStringLiteral("Response"), this, SLOT(portalResponse(QDBusMessage)));

    QDBusMessage call =
        QDBusMessage::createMethodCall(portalService, portalPath, screenCast, method);
    call.setArguments(QVariantList(arguments) << options);
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, method](QDBusPendingCallWatcher *finished) {
                finished->deleteLater();
                handleAnswer([&] {
                    const QDBusPendingReply<QDBusObjectPath> reply = *finished;
                    if (reply.isError())
                        giveUp(method + QStringLiteral(": ") + reply.error().message());
                });
            });
}

void PortalScreen::portalResponse(const QDBusMessage &message)
{
    handleAnswer([&] {
        if (message.path() != m_pendingRequest || message.arguments().size() < 2)
            return;
        forgetRequest();
        const uint code = message.arguments().at(0).toUInt();
        const QVariantMap results = qdbus_cast<QVariantMap>(message.arguments().at(1));
        if (code != 0) {
            // 1: the user cancelled the dialog; 2: it ended otherwise.
            giveUp(QStringLiteral("the portal answered %1").arg(code));
            return;
        }
        (this->*m_pendingAnswer)(results);
    });
}

void PortalScreen::sessionCreated(const QVariantMap &results)
{
    m_session = results.value(QStringLiteral("session_handle")).toString();
    QDBusConnection::sessionBus().connect(
        portalService, m_session, QStringLiteral("org.freedesktop.portal.Session"),
        QStringLiteral("Closed"), this, SLOT(sessionClosed(QDBusMessage)));
    QVariantMap options;
    options.insert(QStringLiteral("types"), monitors);
    options.insert(QStringLiteral("multiple"), true);
    options.insert(QStringLiteral("cursor_mode"), cursorMetadata);
    options.insert(QStringLiteral("persist_mode"), whileRunning);
    if (!m_restoreToken.isEmpty())
        options.insert(QStringLiteral("restore_token"), m_restoreToken);
    request(QStringLiteral("SelectSources"), {QVariant::fromValue(QDBusObjectPath(m_session))},
            options, &PortalScreen::sourcesSelected);
}

void PortalScreen::sourcesSelected(const QVariantMap &)
{
    request(QStringLiteral("Start"), {QVariant::fromValue(QDBusObjectPath(m_session)), QString()},
            {}, &PortalScreen::started);
}

void PortalScreen::started(const QVariantMap &results)
{
    m_restoreToken = results.value(QStringLiteral("restore_token")).toString();
    // a(ua{sv}): the PipeWire node of every monitor granted, with its place and size.
    std::vector<uint> nodes;
    const QDBusArgument streams = results.value(QStringLiteral("streams")).value<QDBusArgument>();
    streams.beginArray();
    while (!streams.atEnd()) {
        uint node = 0;
        QVariantMap properties;
        streams.beginStructure();
        streams >> node >> properties;
        streams.endStructure();
        nodes.push_back(node);
    }
    streams.endArray();
    if (nodes.empty()) {
        giveUp(QStringLiteral("no stream was granted"));
        return;
    }

    QDBusMessage call = QDBusMessage::createMethodCall(portalService, portalPath, screenCast,
                                                       QStringLiteral("OpenPipeWireRemote"));
    call.setArguments({QVariant::fromValue(QDBusObjectPath(m_session)), QVariantMap()});
    auto *watcher =
        new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, nodes](QDBusPendingCallWatcher *finished) {
                finished->deleteLater();
                handleAnswer([&] { pipeWireOpened(*finished, nodes); });
            });
}

void PortalScreen::pipeWireOpened(const QDBusPendingCall &call, const std::vector<uint> &nodes)
{
    const QDBusPendingReply<QDBusUnixFileDescriptor> reply = call;
    if (reply.isError() || !reply.value().isValid()) {
        giveUp(QStringLiteral("OpenPipeWireRemote: ") + reply.error().message());
        return;
    }
    // The descriptor is the reply's; PipeWire takes a copy of its own.
    m_pipewire =
        std::make_unique<PortalStreams>(*pipeWire(), ::dup(reply.value().fileDescriptor()), nodes);
    if (!m_pipewire->isConnected()) {
        giveUp(QStringLiteral("PipeWire did not connect"));
        return;
    }
    m_pipewire->setActive(m_wanted);
    setState(m_wanted ? State::Streaming : State::Paused);
}

void PortalScreen::dropSession(const QString &why)
{
    qCDebug(portalLog) << "no screen cast:" << why;
    forgetRequest();
    m_pipewire.reset();
    closeSession();
    setState(State::Idle);
}

void PortalScreen::giveUp(const QString &why)
{
    dropSession(why);
    // Sampling that was on is told: switched off, the next start asks again.
    if (std::exchange(m_wanted, false))
        reportGaveUp();
}

void PortalScreen::forgetRequest()
{
    if (m_pendingRequest.isEmpty())
        return;
    QDBusConnection::sessionBus().disconnect(
        portalService, m_pendingRequest, QStringLiteral("org.freedesktop.portal.Request"),
        QStringLiteral("Response"), this, SLOT(portalResponse(QDBusMessage)));
    m_pendingRequest.clear();
}

void PortalScreen::sessionClosed(const QDBusMessage &message)
{
    handleAnswer([&] {
        if (message.path() != m_session)
            return;
        // The desktop ended the sharing: the next start asks again.
        m_session.clear();
        giveUp(QStringLiteral("the desktop closed the session"));
    });
}

void PortalScreen::closeSession()
{
    if (m_session.isEmpty())
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.disconnect(portalService, m_session, QStringLiteral("org.freedesktop.portal.Session"),
                   QStringLiteral("Closed"), this, SLOT(sessionClosed(QDBusMessage)));
    bus.asyncCall(QDBusMessage::createMethodCall(portalService, m_session,
                                                 QStringLiteral("org.freedesktop.portal.Session"),
                                                 QStringLiteral("Close")));
    m_session.clear();
}

} // namespace desktop
