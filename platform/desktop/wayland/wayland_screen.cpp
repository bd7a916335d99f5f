// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

#include "platform/desktop/wayland/wayland_screen.h"

#include "platform/failure/failure.h"

#include <QLoggingCategory>

#include <utility>

#if MIRVAL_HAVE_PORTAL
#include "platform/desktop/portal/portal_screen.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#endif
#if MIRVAL_HAVE_WLR
#include "platform/desktop/wlroots/wlr_screen.h"
#endif

namespace desktop {
namespace {

// Which reader was chosen and why, with what the screen cast goes through.
Q_LOGGING_CATEGORY(choiceLog, "mirval.portal", QtInfoMsg)

#if MIRVAL_HAVE_PORTAL
constexpr uint cursorMetadata = 4; // AvailableCursorModes: the pointer's place in each buffer
// A portal that has not answered by then is taken as one that cannot give the pointer.
constexpr int portalPatience = 3000; // ms
#endif

// Where neither reader can be had: sampling reads nothing and switches itself off at once,
// and no dialog asks for a grant that could not be used.
class NoScreen final : public ScreenReader
{
public:
    // Gives up synchronously, while the caller is still inside start(), so the give-up handler has
    // to be in place before then.
    void start() override { reportGaveUp(); }
    std::optional<colour::ColourValue> pixelUnderPointer() override { return std::nullopt; }
};

} // namespace

// The choice can be made within the constructor. chosenReader is then emitted before a caller
// could connect to it, and chosen() is what tells the outcome.
WaylandScreen::WaylandScreen(QObject *parent) : QObject(parent)
{
#if MIRVAL_HAVE_WLR
    m_overlay = new WlrScreen(this);
    if (m_overlay->offer() == WlrScreen::Offer::Unusable) {
        choosePortal();
        return;
    }
    connect(m_overlay, &WlrScreen::offerKnown, this, [this](bool usable) {
        // The first choice stands: an offer announced after it must not swap a reader that may
        // already be running.
        if (m_chosen)
            return;
        if (usable)
            askPortal();
        else
            choosePortal();
    });
#else
    choosePortal();
#endif
}

WaylandScreen::~WaylandScreen() = default;

// Reached once the overlay is known to be usable; the question left is whether the portal can do
// the job instead. No bus, an error or a missing mode all lead to the overlay.
void WaylandScreen::askPortal()
{
#if !MIRVAL_HAVE_PORTAL
    chooseOverlay();
#else
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        qCDebug(choiceLog, "no session bus: the compositor's screen copy is read");
        chooseOverlay();
        return;
    }
    QDBusMessage get = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.portal.Desktop"),
        QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << QStringLiteral("org.freedesktop.portal.ScreenCast")
        << QStringLiteral("AvailableCursorModes");
    // The call does not block. The watcher is a child of this object, so an answer still pending
    // when the screen is destroyed reaches nobody.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(get, portalPatience), this);
    connect(
        watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *answer) {
            answer->deleteLater();
            if (m_chosen)
                return;
            // Stays false on an error reply, a timeout or a value that does not convert, so each
            // of these falls to the overlay.
            bool pointerInStreams = false;
            failure::attempt([&] {
                const QDBusPendingReply<QDBusVariant> reply = *answer;
                if (reply.isError()) {
                    qCDebug(choiceLog) << "the portal's cursor modes:" << reply.error().message();
                    return;
                }
                const uint modes = reply.value().variant().toUInt();
                qCDebug(choiceLog) << "the portal's cursor modes:" << modes;
                // The modes are a bit mask: 7 & 4 gives 4, so the portal is chosen; 3 & 4 gives 0,
                // so the overlay is.
                pointerInStreams = modes & cursorMetadata;
            });
            if (pointerInStreams)
                choosePortal();
            else
                chooseOverlay();
        });
#endif
}

void WaylandScreen::choosePortal()
{
#if MIRVAL_HAVE_PORTAL
    m_portal = std::make_unique<PortalScreen>();
#else
    qCDebug(choiceLog, "built without the desktop portal, on a compositor without the screen copy");
    m_portal = std::make_unique<NoScreen>();
#endif
    // The handlers go in before chose(), which may start the reader at once and so have it report
    // straight away.
    m_portal->onGaveUp([this] { reportGaveUp(); });
    m_portal->onUserEnded([this] { reportUserEnded(); });
    chose(m_portal.get());
#if MIRVAL_HAVE_WLR
    // Perhaps from inside its own signal: its connection goes once that is over.
    if (m_overlay)
        std::exchange(m_overlay, nullptr)->deleteLater();
#endif
}

// Needs m_overlay, which is still there because choosePortal() alone clears it, and that also
// closes the choice. The overlay stays a child of this object.
void WaylandScreen::chooseOverlay()
{
#if MIRVAL_HAVE_WLR
    qCDebug(choiceLog, "the screen is read through the compositor's screen copy");
    m_overlay->onGaveUp([this] { reportGaveUp(); });
    m_overlay->onUserEnded([this] { reportUserEnded(); });
    chose(m_overlay);
#endif
}

// Both choices end here. A start asked for while the choice was open is passed on now, before
// chosenReader is emitted; a stop in the meantime has cleared m_wanted, and then nothing starts.
void WaylandScreen::chose(ScreenReader *reader)
{
    m_chosen = reader;
    if (m_wanted)
        m_chosen->start();
    emit chosenReader();
}

void WaylandScreen::start()
{
    m_wanted = true;
    if (m_chosen)
        m_chosen->start();
}

void WaylandScreen::stop()
{
    m_wanted = false;
    if (m_chosen)
        m_chosen->stop();
}

std::optional<colour::ColourValue> WaylandScreen::pixelUnderPointer()
{
    return m_chosen ? m_chosen->pixelUnderPointer() : std::nullopt;
}

bool WaylandScreen::coversScreen() const
{
    // While the choice is open, a remaining overlay counts as covering the screen, since it may
    // yet be chosen.
    return m_chosen ? m_chosen->coversScreen() : m_overlay != nullptr;
}

} // namespace desktop
