// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

#include "platform/forms/box_on_device.h"

#include <QtGlobal>

#include <cmath>

namespace forms {

QRect BoxOnDevice::shownDeviceRect() const
{
    const QPoint topLeft(qRound(origin.x() * ratio), qRound(origin.y() * ratio));
    const QPoint end(qRound((origin.x() + size.width()) * ratio),
                     qRound((origin.y() + size.height()) * ratio));
    return QRect(topLeft, QSize(end.x() - topLeft.x(), end.y() - topLeft.y()));
}

QPoint BoxOnDevice::devicePixelAt(QPointF inWindow) const
{
    // The small bias keeps a whole device pixel divided and multiplied by the ratio whole.
    return QPoint(int(std::floor(inWindow.x() * ratio + 1e-6)),
                  int(std::floor(inWindow.y() * ratio + 1e-6)));
}

// The pixel whose span holds the device pixel's centre; a centre on the boundary of two goes to
// the one before it, as Qt's raster engine places it when it scales a picture.
int BoxOnDevice::columnOn(int device) const
{
    return qBound(0, int(std::ceil((device + 0.5) / ratio - origin.x()) - 1), size.width() - 1);
}

int BoxOnDevice::rowOn(int device) const
{
    return qBound(0, int(std::ceil((device + 0.5) / ratio - origin.y()) - 1), size.height() - 1);
}

std::optional<QPoint> BoxOnDevice::pixelShownOn(QPoint device) const
{
    if (size.isEmpty() || !shownDeviceRect().contains(device))
        return std::nullopt;
    return QPoint(columnOn(device.x()), rowOn(device.y()));
}

} // namespace forms
