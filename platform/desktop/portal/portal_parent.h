// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// The picker's window as the desktop portal names the parent of the dialogs it opens, so that the
// share dialog belongs to the window it was asked from: "x11:<XID>" on X11 (XWayland too),
// "wayland:<handle>" on Qt's Wayland platform where the compositor exports windows to other
// clients (xdg_foreign, as mutter does), and none elsewhere.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <memory>

namespace desktop {

class PortalParent final : public QObject
{
public:
    explicit PortalParent(QObject *parent = nullptr);
    ~PortalParent() override;

    // Finds the identifier of `window` (none for null); on Wayland it comes from the compositor
    // a moment later, without waiting for it. The same window again changes nothing.
    void follow(QWindow *window);
    // Empty until it is known, and where there is none.
    QString identifier() const { return m_identifier; }
    // Runs `then` once the identifier is known or known to be none: at once unless the
    // compositor's answer is on its way (a second at the most). Replaces a `then` not yet run.
    void whenKnown(std::function<void()> then);

private:
    struct Export; // the Wayland export, on a queue of its own on Qt's connection
    void exportOnWayland(QWindow *window);
    void settled();

    QPointer<QWindow> m_window;
    QString m_identifier;
    std::unique_ptr<Export> m_export;
    QTimer m_dispatch; // hands the compositor's answers over on the window's thread
    int m_patience = 0;
    std::function<void()> m_then;
};

} // namespace desktop
