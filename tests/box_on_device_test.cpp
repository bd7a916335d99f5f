// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// The picture box's pixels on the device, held against an independent reading: Qt's own
// QPainter::drawImage puts the picture on a device-pixel image at each scale and place, clipped as
// Qt clips a widget (each edge of its rectangle rounded to the nearest device pixel edge), with a
// border of the picture's own edge pixels so that a device pixel the rounding adds shows the
// nearest; the pick must name the picture pixel found there on every device pixel of the box's
// edges and inside, and none where nothing is painted. And the device pixel under the pointer,
// anywhere on a device pixel, is that device pixel.
#include "platform/forms/box_on_device.h"

#include <QColor>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

using forms::BoxOnDevice;

namespace {

constexpr QRgb nothing = 0xFF000000; // where no picture pixel is painted

// Picture pixel (x, y) shows red 40 + x, green 40 + y: every pixel its own colour.
QImage picture(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(40 + x, 40 + y, 200));
    return image;
}

std::optional<QPoint> pictureAt(QRgb shown)
{
    if (shown == nothing)
        return std::nullopt;
    return QPoint(qRed(shown) - 40, qGreen(shown) - 40);
}

// The window's device pixels as Qt paints the box on them.
QImage paintedByQt(const BoxOnDevice &box, const QImage &shown, QSize device)
{
    // Edge pixels repeated once round the picture: where the clip's rounding takes a device pixel
    // whose centre lies just outside the picture, the nearest picture pixel shows.
    QImage bordered(shown.size() + QSize(2, 2), QImage::Format_RGB32);
    for (int y = 0; y < bordered.height(); ++y)
        for (int x = 0; x < bordered.width(); ++x)
            bordered.setPixel(x, y,
                              shown.pixel(qBound(0, x - 1, shown.width() - 1),
                                          qBound(0, y - 1, shown.height() - 1)));
    QImage image(device, QImage::Format_RGB32);
    image.fill(nothing);
    QPainter painter(&image);
    const auto rounded = [&](double logical) { return int(std::lround(logical * box.ratio)); };
    const int left = rounded(box.origin.x()), top = rounded(box.origin.y());
    painter.setClipRect(QRect(left, top, rounded(box.origin.x() + box.size.width()) - left,
                              rounded(box.origin.y() + box.size.height()) - top));
    painter.scale(box.ratio, box.ratio);
    painter.drawImage(QPointF(box.origin) - QPointF(1, 1), bordered);
    return image;
}

TEST(BoxOnDevice, ThePickNamesThePixelQtPaintsOnEachDevicePixel)
{
    const QImage shown = picture({7, 5});
    for (const double ratio : {1.0, 1.25, 1.5, 1.75, 2.0}) {
        for (const QPoint origin : {QPoint(0, 0), QPoint(3, 7), QPoint(13, 2), QPoint(-5, 4)}) {
            SCOPED_TRACE(testing::Message()
                         << "scale " << ratio << ", box at " << origin.x() << "," << origin.y());
            const BoxOnDevice box{ratio, origin, shown.size()};
            const QSize device(int(40 * ratio), int(40 * ratio));
            const QImage painted = paintedByQt(box, shown, device);
            // Every device pixel of the box's edges and a few inside, with one round it.
            const int left = int(std::floor(origin.x() * ratio)) - 1;
            const int top = int(std::floor(origin.y() * ratio)) - 1;
            const int right = int(std::ceil((origin.x() + shown.width()) * ratio)) + 1;
            const int bottom = int(std::ceil((origin.y() + shown.height()) * ratio)) + 1;
            int wrong = 0;
            for (int y = top; y <= bottom; ++y) {
                for (int x = left; x <= right; ++x) {
                    const bool edge = x <= left + 2 || x >= right - 2 || y <= top + 2 ||
                                      y >= bottom - 2 || (x + y) % 5 == 0;
                    if (!edge || !QRect(QPoint(0, 0), device).contains(x, y))
                        continue;
                    const auto expected = pictureAt(painted.pixel(x, y));
                    const auto picked = box.pixelShownOn({x, y});
                    if (picked != expected && ++wrong <= 3)
                        ADD_FAILURE() << "device pixel " << x << "," << y << ": Qt paints "
                                      << (expected ? std::to_string(expected->x()) + "," +
                                                         std::to_string(expected->y())
                                                   : std::string("nothing"))
                                      << ", the pick names "
                                      << (picked ? std::to_string(picked->x()) + "," +
                                                       std::to_string(picked->y())
                                                 : std::string("nothing"));
                }
            }
            EXPECT_EQ(wrong, 0);
        }
    }
}

TEST(BoxOnDevice, ThePointerAnywhereOnADevicePixelFindsIt)
{
    for (const double ratio : {1.0, 1.25, 1.5, 1.75, 2.0, 3.0}) {
        const BoxOnDevice box{ratio, {0, 0}, {10, 10}};
        for (int device = 0; device < 64; ++device) {
            // Its near edge exactly, its middle and just short of its far edge, in logical
            // pixels as the pointer's place comes.
            for (const double within : {0.0, 0.5, 0.999}) {
                const double logical = (device + within) / ratio;
                EXPECT_EQ(box.devicePixelAt({logical, logical}), QPoint(device, device))
                    << "scale " << ratio << ", device pixel " << device << " + " << within;
            }
        }
    }
}

} // namespace
