// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

#include "platform/desktop/portal/portal_screen.h"

#include "platform/desktop/portal/pipewire_library.h"
#include "platform/desktop/portal/portal_parent.h"
#include "platform/desktop/portal/portal_streams.h"
#include "platform/failure/failure.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>
#include <QGuiApplication>
#include <QWindow>

#include <unistd.h>
#include <utility>
#include <vector>

// Runs on the program's thread: the D-Bus exchange with the portal, and the streams' start,
// pause and end.
namespace desktop {
namespace {

// Obtains a screen cast through a chain of D-Bus calls, CreateSession, SelectSources, Start and
// OpenPipeWireRemote, where a successful answer leads to the next call and the last one hands a
// descriptor to the PipeWire streams that give the pixel. m_state goes from Idle through Asking to
// Streaming or Paused, and giving up leads back to Idle. m_wanted is kept apart from it, because
// sampling can be switched off and on while the portal is still being asked. One portal request is
// awaited at a time, in m_pendingRequest and m_pendingAnswer.
const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString screenCast = QStringLiteral("org.freedesktop.portal.ScreenCast");

// The portal's values for SelectSources.
constexpr uint monitors = 1;       // types: whole monitors
constexpr uint cursorMetadata = 4; // cursor_mode: the pointer's place in each buffer
constexpr uint whileRunning = 1;   // persist_mode: the grant lasts while the program runs

} // namespace

PortalScreen::PortalScreen(QObject *parent) : QObject(parent), m_parent(new PortalParent(this)) {}

// The streams go before the session they belong to. The state is left as it is, so no signal is
// emitted from here.
PortalScreen::~PortalScreen()
{
    m_pipewire.reset();
    closeSession();
}

// Falls back to 0 when the session is dropped, since the count lives in the streams object.
quint64 PortalScreen::framesReceived() const
{
    return m_pipewire ? m_pipewire->frames.load() : 0;
}

quint64 PortalScreen::pointerMovesReceived() const
{
    return m_pipewire ? m_pipewire->pointerMoves.load() : 0;
}

// The signal comes after m_state is stored, so a slot that reads the state or calls start() sees
// the new one.
void PortalScreen::setState(State state)
{
    if (state == m_state)
        return;
    m_state = state;
    emit stateChanged(state);
}

// Needs a new session only from Idle; from Paused the granted streams are resumed without asking.
// While Asking, setting m_wanted is enough: pipeWireOpened reads it at the end of the chain.
void PortalScreen::start()
{
    m_wanted = true;
    switch (m_state) {
    case State::Idle: {
        // Set before the checks below, so that a failure in them is a change back to Idle and is
        // signalled.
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
        // The share dialog will belong to the window sampling was switched on from: the one
        // with the focus, else the program's window that is shown.
        QWindow *asking = QGuiApplication::focusWindow();
        for (QWindow *window : QGuiApplication::topLevelWindows()) {
            if (!asking && window->isVisible() && !window->transientParent())
                asking = window;
        }
        // Begun before the portal is called, so that on Wayland the compositor can answer while
        // the session is being created; sourcesSelected waits for the result.
        m_parent->follow(asking);
        QVariantMap options;
        // The session's token and the request's own come from the same counter: if it stands at 0,
        // the session gets mirval1 and request() then takes mirval2.
        options.insert(QStringLiteral("session_handle_token"),
                       QStringLiteral("mirval%1").arg(++m_requests));
        request(QStringLiteral("CreateSession"), {}, options, &PortalScreen::sessionCreated);
        break;
    }
    case State::Paused:
        if (m_pipewire->hasEnded()) {
            // Ended while sampling was off: asked for again, as after a refusal.
            dropSession(QStringLiteral("the screen cast ended"));
            // dropSession left the state Idle and m_wanted true, so this call takes the Idle
            // branch once. giveUp would have cleared m_wanted and reported a failure.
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

// The session is kept, so the next start() needs no dialog. While Asking, the exchange runs on and
// ends in Paused unless start() is called again first.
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
    // The end of the streams is noticed here, when a pixel is asked for, and in start() when
    // paused.
    if (m_pipewire->hasEnded()) {
        giveUp(QStringLiteral("the screen cast ended"));
        return std::nullopt;
    }
    return m_pipewire->pixelUnderPointer();
}

// Keeps exceptions from leaving a Qt callback. giveUp has an attempt of its own, since it too can
// throw, for instance from a slot on stateChanged.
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
    // The portal builds the path from the caller's unique bus name without its colon and with dots
    // as underscores: ":1.42" and the token mirval2 give ".../request/1_42/mirval2".
    QString sender = bus.baseService().mid(1);
    sender.replace(u'.', u'_');
    m_pendingRequest =
        QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
    // Stored before the call goes out, together with the path, as portalResponse needs both. A
    // second request made before the answer would replace them.
    m_pendingAnswer = answer;
    bus.connect(portalService, m_pendingRequest, QStringLiteral("org.freedesktop.portal.Request"),
                QStringLiteral("Response"), this, SLOT(portalResponse(QDBusMessage)));

    QDBusMessage call =
        QDBusMessage::createMethodCall(portalService, portalPath, screenCast, method);
    // The options map goes last, after the method's own arguments.
    call.setArguments(QVariantList(arguments) << options);
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, method](QDBusPendingCallWatcher *finished) {
                finished->deleteLater();
                handleAnswer([&] {
                    // This reply matters only when it is an error; the results come later through
                    // the Response signal.
                    const QDBusPendingReply<QDBusObjectPath> reply = *finished;
                    if (reply.isError())
                        giveUp(method + QStringLiteral(": ") + reply.error().message());
                });
            });
}

// A Response for any path but the awaited one is ignored, such as a late one for a request already
// forgotten.
void PortalScreen::portalResponse(const QDBusMessage &message)
{
    handleAnswer([&] {
        if (message.path() != m_pendingRequest || message.arguments().size() < 2)
            return;
        // Forgotten before the answer is handled, because the handler may make the next request:
        // done afterwards, this would drop the new one.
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
    // From here on the session has to be closed by closeSession, and Closed is listened for so
    // that an end made by the desktop is noticed.
    m_session = results.value(QStringLiteral("session_handle")).toString();
    QDBusConnection::sessionBus().connect(
        portalService, m_session, QStringLiteral("org.freedesktop.portal.Session"),
        QStringLiteral("Closed"), this, SLOT(sessionClosed(QDBusMessage)));
    QVariantMap options;
    options.insert(QStringLiteral("types"), monitors);
    options.insert(QStringLiteral("multiple"), true);
    options.insert(QStringLiteral("cursor_mode"), cursorMetadata);
    options.insert(QStringLiteral("persist_mode"), whileRunning);
    // Kept from an earlier Start, this lets the portal restore the user's choice instead of asking
    // again.
    if (!m_restoreToken.isEmpty())
        options.insert(QStringLiteral("restore_token"), m_restoreToken);
    request(QStringLiteral("SelectSources"), {QVariant::fromValue(QDBusObjectPath(m_session))},
            options, &PortalScreen::sourcesSelected);
}

void PortalScreen::sourcesSelected(const QVariantMap &)
{
    // Once the window's identifier is known, which on Wayland the compositor gives.
    m_parent->whenKnown([this] {
        handleAnswer([&] {
            // The identifier can come up to a second later, and by then the session may have been
            // closed or refused.
            if (m_state != State::Asking || m_session.isEmpty())
                return; // given up meanwhile
            request(QStringLiteral("Start"),
                    {QVariant::fromValue(QDBusObjectPath(m_session)), m_parent->identifier()}, {},
                    &PortalScreen::started);
        });
    });
}

void PortalScreen::started(const QVariantMap &results)
{
    // Replaced at every Start, as a restore token serves once. Without one in the results it
    // becomes empty, and the next SelectSources leaves the option out.
    m_restoreToken = results.value(QStringLiteral("restore_token")).toString();
    // a(ua{sv}): the PipeWire node of every monitor granted, with its place and size.
    std::vector<uint> nodes;
    const QDBusArgument streams = results.value(QStringLiteral("streams")).value<QDBusArgument>();
    streams.beginArray();
    while (!streams.atEnd()) {
        uint node = 0;
        QVariantMap properties;
        streams.beginStructure();
        // The properties are read to move past them in the structure; only the node is kept.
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
    // Unlike the calls made by request(), this one returns its result in the reply itself, so no
    // Response is awaited.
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
    // stop() may have been called while the user was being asked: the streams are then kept but
    // inactive, ready for the next start().
    m_pipewire->setActive(m_wanted);
    setState(m_wanted ? State::Streaming : State::Paused);
}

// Leaves m_wanted alone, so start() can use it to begin again. The state changes last, when the
// request, the streams and the session are already gone, so slots find nothing half dropped.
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
    // An empty path means that no answer is awaited, so this can be called at any point of the
    // exchange.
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
        // With m_session already empty, closeSession returns early and sends no Close to a session
        // that has ended.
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
    // The reply is not waited for or looked at, so closing never blocks, not even in the
    // destructor.
    bus.asyncCall(QDBusMessage::createMethodCall(portalService, m_session,
                                                 QStringLiteral("org.freedesktop.portal.Session"),
                                                 QStringLiteral("Close")));
    m_session.clear();
}

} // namespace desktop
