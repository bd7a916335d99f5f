// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// The screen on a Wayland desktop, where no program may read another's pixels: the desktop
// portal's screen cast, which the user grants in the desktop's own dialog, once per run. The
// frames come through PipeWire, with the pointer's place in every buffer's cursor metadata.
#pragma once

#include "platform/desktop/screen_reader.h"

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <vector>

class QDBusMessage;
class QDBusPendingCall;

namespace desktop {

class PortalParent;
class PortalStreams;

class PortalScreen final : public QObject, public ScreenReader
{
    Q_OBJECT

public:
    enum class State
    {
        Idle,      // no session: the next start() asks for one
        Asking,    // the portal is asked, perhaps with the desktop's dialog open
        Streaming, // frames arrive
        Paused,    // the streams are held still until the next start()
    };

    explicit PortalScreen(QObject *parent = nullptr);
    ~PortalScreen() override;

    // The first start of a run asks the portal for a session, which opens the desktop's share
    // dialog; it returns at once and the answer comes while the event loop runs. Later starts
    // go on with the session; after a refusal, a missing portal, a session the desktop closed
    // or a screen cast that ended, the next start asks again.
    void start() override;
    // Holds the streams still: nothing arrives or runs until the next start().
    void stop() override;
    // From the newest frame and pointer place received; never waits for the compositor.
    std::optional<colour::ColourValue> pixelUnderPointer() override;

    State state() const { return m_state; }
    // Buffers received since the session began: with new pixels, and with the pointer only.
    quint64 framesReceived() const;
    quint64 pointerMovesReceived() const;

signals:
    void stateChanged(State state);

private slots:
    // QtDBus delivers D-Bus signals to named slots only.
    void portalResponse(const QDBusMessage &message);
    void sessionClosed(const QDBusMessage &message);

private:
    using Answer = void (PortalScreen::*)(const QVariantMap &results);

    void setState(State state);
    void request(const QString &method, const QVariantList &arguments, QVariantMap options,
                 Answer answer);
    // The rest of started(), once PipeWire's remote is open.
    void pipeWireOpened(const QDBusPendingCall &call, const std::vector<uint> &nodes);
    // Back to Idle: the session closed and its streams dropped, the next start asks again.
    void dropSession(const QString &why);
    // dropSession(), and sampling that was on is told it got nothing.
    void giveUp(const QString &why);
    // Handles an answer from the desktop (a D-Bus reply or signal); one whose handling fails
    // ends the attempt as a refusal does.
    template<typename Steps> void handleAnswer(Steps &&steps);
    // Stops listening for the answer to the request under way, if any.
    void forgetRequest();
    void sessionCreated(const QVariantMap &results);
    void sourcesSelected(const QVariantMap &results);
    void started(const QVariantMap &results);
    void closeSession();

    State m_state = State::Idle;
    bool m_wanted = false;  // sampling is on
    QString m_session;      // the portal session's object path
    QString m_restoreToken; // lets a later session of this run go on without the dialog
    QString m_pendingRequest;
    Answer m_pendingAnswer = nullptr;
    int m_requests = 0;
    std::unique_ptr<PortalStreams> m_pipewire;
    PortalParent *m_parent; // the window the share dialog belongs to
};

} // namespace desktop
