// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// A Wayland client of the tests' own on a wlroots compositor: a known picture over every output
// (on the layer above the windows, so the picker's own window is under it) whose every device
// pixel's colour says where it is, a pointer moved and pressed as a device would, and what the
// picture's surfaces were told of the pointer. Its connection is read on the test's thread.
#pragma once

#include "colour/colour.h"

#include <QObject>
#include <QPoint>
#include <QSize>

#include <memory>

namespace sway {

// The colour that the picture shows at device pixel (x, y) of the output'th output; `variant`
// 1 shows every colour's complement. Neighbouring pixels differ by half a channel's range.
colour::Channels pictureColour(int output, int x, int y, int variant = 0);

class Client final : public QObject
{
    Q_OBJECT

public:
    // Connects to WAYLAND_DISPLAY and waits until every output shows the picture.
    Client();
    ~Client() override;
    bool isReady() const;

    int outputs() const;
    int scaleOf(int output) const;
    QSize logicalSizeOf(int output) const;
    // The picture's size in device pixels: the output's mode.
    QSize deviceSizeOf(int output) const;

    // Shows the picture's variant on every output and waits until the compositor has it.
    void showVariant(int variant);
    // Moves the pointer to the middle of device pixel (x, y) of the output, at any scale, and
    // presses (and releases) its left button.
    void movePointer(int output, int x, int y);
    void click();

    // What the picture's surfaces were told: pointer entries and motions, and presses.
    int pointerEvents() const;
    int presses() const;

    // Waits until the compositor has handled everything asked so far.
    void roundTrip();

private:
    struct Wayland;
    std::unique_ptr<Wayland> m_wayland;
};

} // namespace sway
