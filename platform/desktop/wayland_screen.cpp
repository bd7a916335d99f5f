/*
 * Chooses between two screen readers, the desktop portal's and the compositor's overlay, and
 * forwards start, stop and pixel reads to the chosen one. The overlay's offer is looked at first:
 * if it is unusable the portal is taken, otherwise the portal is asked over D-Bus whether its
 * streams carry the pointer. Both paths end in chose(), which sets m_chosen once for the life of
 * the object. Until then m_wanted remembers whether a start is due, and reads return nothing.
 */
#include "platform/desktop/wayland_screen.h"

#include "platform/desktop/pipewire_library.h"
#include "platform/desktop/portal_screen.h"
#include "platform/failure/failure.h"

#if MIRVAL_HAVE_WLR
#include "platform/desktop/wlr_screen.h"
#endif

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace desktop {
namespace {

constexpr uint cursorMetadata = 4; // AvailableCursorModes: the pointer's place in each buffer
// A portal that has not answered by then is taken as one that cannot give the pointer.
constexpr int portalPatience = 3000; // ms

} // namespace

WaylandScreen::WaylandScreen(QObject *parent) : QObject(parent)
{
#if MIRVAL_HAVE_WLR
    m_overlay = std::make_unique<WlrScreen>();
    // An overlay already known to be unusable settles the matter without waiting for offerKnown,
    // so no connection is made.
    if (m_overlay->offer() == WlrScreen::Offer::Unusable) {
        choosePortal();
        return;
    }
    connect(m_overlay.get(), &WlrScreen::offerKnown, this, [this](bool usable) {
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

void WaylandScreen::askPortal()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Without a bus the portal cannot be reached, and the overlay has already been reported usable
    // by the time this runs.
    if (!bus.isConnected()) {
        qCDebug(portalLog, "no session bus: the compositor's screen copy is read");
        chooseOverlay();
        return;
    }
    QDBusMessage get = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.portal.Desktop"),
        QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << QStringLiteral("org.freedesktop.portal.ScreenCast")
        << QStringLiteral("AvailableCursorModes");
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(get, portalPatience), this);
    connect(
        watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *answer) {
            // Deleted later, not at once, because this runs inside the watcher's own signal.
            answer->deleteLater();
            // The answer can take up to three seconds; a choice made in that time is kept.
            if (m_chosen)
                return;
            bool pointerInStreams = false;
            failure::attempt([&] {
                const QDBusPendingReply<QDBusVariant> reply = *answer;
                if (reply.isError()) {
                    qCDebug(portalLog) << "the portal's cursor modes:" << reply.error().message();
                    return;
                }
                const uint modes = reply.value().variant().toUInt();
                qCDebug(portalLog) << "the portal's cursor modes:" << modes;
                pointerInStreams = modes & cursorMetadata;
            });
            // Decided outside the guarded block, so a reply that could not be read still leads to
            // a choice and does not leave the screen without a reader.
            if (pointerInStreams)
                choosePortal();
            else
                chooseOverlay();
        });
}

void WaylandScreen::choosePortal()
{
    m_portal = std::make_unique<PortalScreen>();
    m_portal->onGaveUp([this] { reportGaveUp(); });
    m_portal->onUserEnded([this] { reportUserEnded(); });
    // Sets m_chosen before the overlay is let go, so coversScreen() already asks the portal's
    // reader when m_overlay becomes null.
    chose(m_portal.get());
#if MIRVAL_HAVE_WLR
    // Perhaps from inside its own signal: its connection goes once that is over.
    if (m_overlay)
        m_overlay.release()->deleteLater();
#endif
}

void WaylandScreen::chooseOverlay()
{
#if MIRVAL_HAVE_WLR
    qCDebug(portalLog, "the screen is read through the compositor's screen copy");
    m_overlay->onGaveUp([this] { reportGaveUp(); });
    m_overlay->onUserEnded([this] { reportUserEnded(); });
    chose(m_overlay.get());
#endif
}

void WaylandScreen::chose(ScreenReader *reader)
{
    m_chosen = reader;
    if (m_wanted)
        m_chosen->start();
    emit chosenReader();
}

void WaylandScreen::start()
{
    // Recorded even with no reader yet; chose() looks at it to start the reader late.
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
    // With no reader chosen, true means the overlay is still a candidate.
    return m_chosen ? m_chosen->coversScreen() : m_overlay != nullptr;
}

} // namespace desktop
