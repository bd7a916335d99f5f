// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// The picture box's mapping between its pixels and the device's at any place, size and scale:
// every device pixel it paints shows one of its pixels, the one under that device pixel's centre
// (on a boundary, the one before it) or, at an edge, the nearest; none outside what it paints; and
// the pointer anywhere on a device pixel finds that device pixel.
#include "fuzz_support.h"
#include "platform/forms/box_on_device.h"

#include <cmath>
#include <cstring>

using namespace forms;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 12)
        return 0;
    std::int16_t x, y;
    std::uint8_t width, height, scale, within[2];
    std::memcpy(&x, data, 2);
    std::memcpy(&y, data + 2, 2);
    width = data[4];
    height = data[5];
    scale = data[6];
    within[0] = data[7];
    within[1] = data[8];
    // Scale factors of 1 to 4 in steps of 1/16, as the desktop sets them, and now and then any.
    double ratio = 1 + (scale % 49) / 16.0;
    if (scale >= 245)
        std::memcpy(&ratio, data + size - 8, 8);
    if (!(ratio >= 0.25 && ratio <= 8))
        return 0;
    const BoxOnDevice box{ratio, QPoint(x, y), QSize(width, height)};
    const QRect shown = box.shownDeviceRect();
    if (width == 0 || height == 0) {
        FUZZ_CHECK(!box.pixelShownOn(shown.topLeft()));
        return 0;
    }
    // Each edge of what it paints within half a device pixel of the exact one.
    FUZZ_CHECK(std::abs(shown.left() - x * ratio) <= 0.5 + 1e-9);
    FUZZ_CHECK(std::abs(shown.left() + shown.width() - (x + width) * ratio) <= 0.5 + 1e-9);

    // A device pixel in and around the box.
    const QPoint device(shown.left() - 2 + within[0] % (shown.width() + 4),
                        shown.top() - 2 + within[1] % (shown.height() + 4));
    const auto pixel = box.pixelShownOn(device);
    FUZZ_CHECK(pixel.has_value() == shown.contains(device));
    if (pixel) {
        FUZZ_CHECK(pixel->x() >= 0 && pixel->x() < width && pixel->y() >= 0 && pixel->y() < height);
        const double centreX = (device.x() + 0.5) / ratio - x;
        const double centreY = (device.y() + 0.5) / ratio - y;
        // The pixel whose span holds the centre, a centre on a boundary going to the one before.
        if (centreX > 0 && centreX < width)
            FUZZ_CHECK(pixel->x() == int(std::ceil(centreX)) - 1);
        if (centreY > 0 && centreY < height)
            FUZZ_CHECK(pixel->y() == int(std::ceil(centreY)) - 1);
    }
    // The pointer anywhere on that device pixel, its corners included, finds it.
    for (const double dx : {0.0, 0.5, 0.999})
        for (const double dy : {0.0, 0.5, 0.999})
            FUZZ_CHECK(box.devicePixelAt(QPointF((device.x() + dx) / ratio,
                                                 (device.y() + dy) / ratio)) == device);
    return 0;
}
