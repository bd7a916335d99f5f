// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// The screen on a Wayland session: the desktop portal's screen cast wherever its streams say
// where the pointer is; the compositor's own screen copy under an overlay on a wlroots
// compositor, whose portal cannot say it. Which one is found out without waiting, the first
// time the screen is wanted.
#pragma once

#include "platform/desktop/screen_reader.h"

#include <QObject>

#include <memory>

namespace desktop {

class WlrScreen;

class WaylandScreen final : public QObject, public ScreenReader
{
    Q_OBJECT

public:
    explicit WaylandScreen(QObject *parent = nullptr);
    ~WaylandScreen() override;

    // Until the reader is chosen, a start is kept for it and reads give nothing.
    void start() override;
    void stop() override;
    std::optional<colour::ColourValue> pixelUnderPointer() override;
    // While the choice is open, true if the overlay may still be chosen.
    bool coversScreen() const override;

    // The reader chosen, or null while the choice is open.
    ScreenReader *chosen() const { return m_chosen; }

signals:
    void chosenReader();

private:
    void choosePortal();
    void chooseOverlay();
    void chose(ScreenReader *reader);
    // Asks the portal whether its streams can carry the pointer's place.
    void askPortal();

    WlrScreen *m_overlay = nullptr;         // a child, until the portal is chosen
    std::unique_ptr<ScreenReader> m_portal; // the portal's reader, where it is built
    ScreenReader *m_chosen = nullptr;
    bool m_wanted = false;
};

} // namespace desktop
