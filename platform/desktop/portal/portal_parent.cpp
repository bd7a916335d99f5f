// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

#include "platform/desktop/portal/portal_parent.h"

#include "platform/desktop/portal/pipewire_library.h"
#include "platform/desktop/session.h"
#include "platform/failure/failure.h"

#include <QGuiApplication>

#include <utility>

#if MIRVAL_HAVE_XDG_FOREIGN
#include <qpa/qplatformnativeinterface.h>

#include "xdg-foreign-unstable-v1-client-protocol.h"
#include "xdg-foreign-unstable-v2-client-protocol.h"
#include <wayland-client.h>

#include <cstring>
#endif

namespace desktop {

#if MIRVAL_HAVE_XDG_FOREIGN
// The export of one window: its own event queue on Qt's connection, so that Qt's dispatching
// never runs these listeners and these never run Qt's. Qt reads the connection; what it reads
// for this queue is dispatched here, on the window's thread, from m_dispatch. The second version
// of the protocol is taken where the compositor offers it, else the first (mutter 43 has only
// that); the portal takes a handle of either.
struct PortalParent::Export
{
    wl_display *display = nullptr;
    wl_surface *surface = nullptr;
    wl_event_queue *queue = nullptr;
    wl_display *wrapper = nullptr; // the display's proxy on this queue
    wl_registry *registry = nullptr;
    wl_callback *listed = nullptr; // done once the registry has listed every global
    uint32_t v1 = 0, v2 = 0;       // the exporters' names in the registry
    zxdg_exporter_v1 *exporter1 = nullptr;
    zxdg_exported_v1 *exported1 = nullptr;
    zxdg_exporter_v2 *exporter2 = nullptr;
    zxdg_exported_v2 *exported2 = nullptr;
    QString handle;

    ~Export()
    {
        if (exported2)
            zxdg_exported_v2_destroy(exported2);
        if (exporter2)
            zxdg_exporter_v2_destroy(exporter2);
        if (exported1)
            zxdg_exported_v1_destroy(exported1);
        if (exporter1)
            zxdg_exporter_v1_destroy(exporter1);
        if (listed)
            wl_callback_destroy(listed);
        if (registry)
            wl_registry_destroy(registry);
        if (wrapper)
            wl_proxy_wrapper_destroy(wrapper);
        if (queue)
            wl_event_queue_destroy(queue);
    }

    void start()
    {
        registry = wl_display_get_registry(wrapper);
        static const wl_registry_listener registryListener = {&Export::global,
                                                              &Export::globalRemove};
        wl_registry_add_listener(registry, &registryListener, this);
        listed = wl_display_sync(wrapper);
        static const wl_callback_listener listedListener = {&Export::everyGlobalListed};
        wl_callback_add_listener(listed, &listedListener, this);
        wl_display_flush(display);
    }

    void exportWindow()
    {
        if (v2) {
            exporter2 = static_cast<zxdg_exporter_v2 *>(
                wl_registry_bind(registry, v2, &zxdg_exporter_v2_interface, 1));
            exported2 = zxdg_exporter_v2_export_toplevel(exporter2, surface);
            static const zxdg_exported_v2_listener listener = {&Export::takeHandle};
            zxdg_exported_v2_add_listener(exported2, &listener, this);
        } else if (v1) {
            exporter1 = static_cast<zxdg_exporter_v1 *>(
                wl_registry_bind(registry, v1, &zxdg_exporter_v1_interface, 1));
            exported1 = zxdg_exporter_v1_export(exporter1, surface);
            static const zxdg_exported_v1_listener listener = {&Export::takeHandle};
            zxdg_exported_v1_add_listener(exported1, &listener, this);
        }
        wl_display_flush(display);
    }

    // Called while this queue is dispatched: nothing thrown leaves them.
    static void global(void *data, wl_registry *, uint32_t name, const char *interface,
                       uint32_t) noexcept
    {
        auto &self = *static_cast<Export *>(data);
        if (std::strcmp(interface, zxdg_exporter_v2_interface.name) == 0)
            self.v2 = name;
        else if (std::strcmp(interface, zxdg_exporter_v1_interface.name) == 0)
            self.v1 = name;
    }
    static void globalRemove(void *, wl_registry *, uint32_t) noexcept {}
    static void everyGlobalListed(void *data, wl_callback *, uint32_t) noexcept
    {
        auto &self = *static_cast<Export *>(data);
        failure::attempt([&] { self.exportWindow(); });
    }
    // The handle, from either version's exported object.
    template<typename Exported>
    static void takeHandle(void *data, Exported *, const char *handle) noexcept
    {
        auto &self = *static_cast<Export *>(data);
        failure::attempt([&] { self.handle = QString::fromUtf8(handle); });
    }
};
#else
struct PortalParent::Export
{};
#endif

PortalParent::PortalParent(QObject *parent) : QObject(parent)
{
    m_dispatch.setInterval(10);
    connect(&m_dispatch, &QTimer::timeout, this, [this] {
        // A connection that fails here gives no identifier: whoever waits for it goes on.
        const bool handled = failure::attempt([&] {
#if MIRVAL_HAVE_XDG_FOREIGN
            if (!m_export || !m_window) {
                settled();
                return;
            }
            if (wl_display_dispatch_queue_pending(m_export->display, m_export->queue) < 0)
                failure::fail("the compositor's answers could not be read");
            if (!m_export->handle.isEmpty()) {
                m_identifier = QStringLiteral("wayland:") + m_export->handle;
                qCDebug(portalLog) << "the window is exported as" << m_export->handle;
                settled();
            } else if (++m_patience > 100) {
                // A compositor without xdg_foreign, or one that does not answer: no parent.
                qCDebug(portalLog, "the compositor exported no handle for the window");
                settled();
            }
#endif
        });
        if (!handled)
            settled();
    });
}

void PortalParent::whenKnown(std::function<void()> then)
{
    m_then = std::move(then);
    if (!m_dispatch.isActive())
        settled();
}

void PortalParent::settled()
{
    m_dispatch.stop();
    if (auto then = std::exchange(m_then, nullptr))
        then();
}

PortalParent::~PortalParent() = default;

void PortalParent::follow(QWindow *window)
{
    // Asked again for a window whose identifier is known or on its way.
    if (window && window == m_window && (!m_identifier.isEmpty() || m_dispatch.isActive()))
        return;
    m_dispatch.stop();
    m_export.reset();
    m_identifier.clear();
    m_window = window;
    // A `then` waiting for the window followed before runs now, with no identifier.
    settled();
    if (!window)
        return;
    switch (qtPlatform()) {
    case QtPlatform::X11:
        m_identifier = QStringLiteral("x11:") + QString::number(window->winId(), 16);
        break;
    case QtPlatform::Wayland:
        failure::attempt([&] { exportOnWayland(window); });
        break;
    case QtPlatform::Other:
        break;
    }
}

void PortalParent::exportOnWayland([[maybe_unused]] QWindow *window)
{
#if MIRVAL_HAVE_XDG_FOREIGN
    QPlatformNativeInterface *native = QGuiApplication::platformNativeInterface();
    auto display = native ? static_cast<wl_display *>(native->nativeResourceForIntegration(
                                QByteArrayLiteral("wl_display")))
                          : nullptr;
    auto surface = display ? static_cast<wl_surface *>(native->nativeResourceForWindow(
                                 QByteArrayLiteral("surface"), window))
                           : nullptr;
    if (!surface)
        return; // not shown yet, or not a Wayland window after all
    auto exporting = std::make_unique<Export>();
    exporting->display = display;
    exporting->surface = surface;
    exporting->queue = wl_display_create_queue(display);
    exporting->wrapper =
        exporting->queue ? static_cast<wl_display *>(wl_proxy_create_wrapper(display)) : nullptr;
    if (!exporting->wrapper)
        failure::fail("no event queue of our own on Qt's connection");
    wl_proxy_set_queue(reinterpret_cast<wl_proxy *>(exporting->wrapper), exporting->queue);
    exporting->start();
    m_export = std::move(exporting);
    m_patience = 0;
    m_dispatch.start();
#endif
}

} // namespace desktop
