// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// Where a box of whole logical pixels lands on a device of any scale factor: which device pixels
// Qt lets it paint, and which of its own pixels each of those shows. The picture box paints by
// this and picks by it, so what it picks under the pointer is what it shows there. Pure, so that
// every place, size and scale is tried in the fuzzer.
#pragma once

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>

#include <optional>

namespace forms {

struct BoxOnDevice
{
    double ratio = 1; // device pixels to a logical one
    QPoint origin;    // the box's place in the window, in logical pixels
    QSize size;       // in logical pixels

    // The device pixels of the window the box paints: Qt clips a widget's painting to its
    // rectangle with each edge rounded to the nearest device pixel edge.
    QRect shownDeviceRect() const;

    // The device pixel under a place in the window given in logical pixels.
    QPoint devicePixelAt(QPointF inWindow) const;

    // The box's pixel (column, row) that the device pixel `device` shows: the one under its
    // centre (on the boundary of two, the one before it, as Qt scales), the nearest one at the
    // rounded edges; none where the box does not paint it.
    std::optional<QPoint> pixelShownOn(QPoint device) const;

    // The column or row under the centre of device column or row `device`, kept inside the box.
    int columnOn(int device) const;
    int rowOn(int device) const;
};

} // namespace forms
