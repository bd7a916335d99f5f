// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

#include "platform/desktop/decoders/screencopy_pixel.h"

#include "platform/desktop/decoders/frame_store.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace desktop {
namespace {

constexpr std::uint32_t fourCc(char a, char b, char c, char d)
{
    return std::uint32_t(std::uint8_t(a)) | std::uint32_t(std::uint8_t(b)) << 8 |
           std::uint32_t(std::uint8_t(c)) << 16 | std::uint32_t(std::uint8_t(d)) << 24;
}

// wl_shm's formats are named from the most significant bit of a little-endian 32-bit word: the
// bytes in memory come in the reverse order. The first two have codes of their own.
std::optional<PixelOrder> orderOf(std::uint32_t format)
{
    switch (format) {
    case 0: // ARGB8888
    case 1: // XRGB8888
        return PixelOrder::BGRx;
    case fourCc('A', 'B', '2', '4'):
    case fourCc('X', 'B', '2', '4'):
        return PixelOrder::RGBx;
    case fourCc('R', 'A', '2', '4'):
    case fourCc('R', 'X', '2', '4'):
        return PixelOrder::xBGR;
    case fourCc('B', 'A', '2', '4'):
    case fourCc('B', 'X', '2', '4'):
        return PixelOrder::xRGB;
    default:
        return std::nullopt;
    }
}

// The sides of an output that a scale is worked out from, and the scales tried.
constexpr int largestSide = 1 << 16;
constexpr int steps = 120; // wlroots' scales are multiples of 1/120
constexpr double largestScale = 16;

// One axis of a request: the region's start and length in logical pixels, the device pixel
// under the pointer counted from the region's first one, the most device pixels the copy can
// have, and whether the region reaches the far edge.
struct Axis
{
    int start = 0, length = 1;
    std::uint32_t index = 0, largest = 1;
    bool toEdge = false;
};

Axis axis(double place, int logical, const OutputScale &scale)
{
    const double s = scale.value;
    if (!(place >= 0)) // also NaN
        place = 0;
    place = std::min(place, std::nextafter(double(logical), 0.0));
    const int under = int(std::floor(place));
    // The device pixel under the place, never past the last one the output's logical area
    // covers.
    const double device = std::floor(place * s);
    // At a whole-number scale the logical pixel under the place holds it; at a fractional one a
    // logical pixel on either side holds at least a device pixel at every scale of 1 and more,
    // and below 1 it takes more of them.
    const int margin = s == std::floor(s) ? 0 : int(std::ceil(2 / s));
    int start = std::max(0, under - margin);
    double origin;
    if (scale.step > 0) {
        // A start at a multiple of the step begins at a device pixel known exactly.
        start = int(std::uint32_t(start) / scale.step * scale.step);
        origin = std::round(start * s);
    } else {
        // As the compositor puts it: its single-precision scale times the start, rounded.
        origin = std::round(double(float(start) * float(s)));
    }
    const int end = std::min(logical, under + margin + 1);
    Axis result;
    result.start = start;
    result.length = end - start;
    result.index = std::uint32_t(std::max(0.0, device - origin));
    result.largest = std::uint32_t(std::ceil(result.length * s)) + 2;
    result.toEdge = end == logical;
    return result;
}

} // namespace

OutputScale outputScale(int deviceWidth, int deviceHeight, int logicalWidth, int logicalHeight,
                        int wholeScale)
{
    const OutputScale whole{double(std::clamp(wholeScale, 1, 8)), 1};
    const auto known = [](int side) { return side > 0 && side <= largestSide; };
    if (!known(deviceWidth) || !known(deviceHeight) || !known(logicalWidth) ||
        !known(logicalHeight))
        return whole;
    // The compositor's logical side is the device side divided by the scale, cut: the scale is
    // above device / (logical + 1) and at most device / logical, for both sides at once, with a
    // little room for its single-precision division.
    constexpr double room = 1e-6;
    const double low = std::max(double(deviceWidth) / (logicalWidth + 1),
                                double(deviceHeight) / (logicalHeight + 1)) *
                       (1 - room);
    const double high =
        std::min(double(deviceWidth) / logicalWidth, double(deviceHeight) / logicalHeight) *
        (1 + room);
    if (!(low < high) || high > largestScale)
        return whole; // sizes of no scale: the logical size is not of this mode
    OutputScale found{0, 0};
    for (long k = long(std::ceil(low * steps)); k <= long(std::floor(high * steps)); ++k) {
        if (k <= 0)
            continue;
        const auto step = std::uint32_t(steps / std::gcd(k, long(steps)));
        if (found.step == 0 || step < found.step)
            found = {double(k) / steps, step};
    }
    if (found.step > 0)
        return found;
    return {(low + high) / 2, 0};
}

CopyRequest copyRequest(double x, double y, int logicalWidth, int logicalHeight,
                        const OutputScale &scale)
{
    const OutputScale s = scale.value > 0 && scale.value <= largestScale ? scale : OutputScale{};
    const Axis across = axis(x, std::max(1, logicalWidth), s);
    const Axis down = axis(y, std::max(1, logicalHeight), s);
    CopyRequest request;
    request.left = across.start;
    request.width = across.length;
    request.column = across.index;
    request.largestWidth = across.largest;
    request.toRightEdge = across.toEdge;
    request.top = down.start;
    request.height = down.length;
    request.row = down.index;
    request.largestHeight = down.largest;
    request.toBottomEdge = down.toEdge;
    return request;
}

bool isReadable(const CopiedRegion &region, const CopyRequest &request)
{
    constexpr std::uint64_t page = 4096;
    const std::uint64_t row = std::uint64_t(region.width) * 4;
    return orderOf(region.format) && region.width > 0 && region.height > 0 &&
           region.width <= request.largestWidth && region.height <= request.largestHeight &&
           region.stride >= row && region.stride <= row + page;
}

std::optional<colour::ColourValue> copiedPixel(const CopiedRegion &region,
                                               const CopyRequest &request,
                                               const std::uint8_t *bytes, std::size_t size)
{
    if (!isReadable(region, request) || !bytes)
        return std::nullopt;
    if (std::uint64_t(region.stride) * (region.height - 1) + std::uint64_t(region.width) * 4 > size)
        return std::nullopt;
    std::uint32_t column = request.column, row = request.row;
    if (column >= region.width && request.toRightEdge)
        column = region.width - 1;
    if (row >= region.height && request.toBottomEdge)
        row = region.height - 1;
    if (column >= region.width || row >= region.height)
        return std::nullopt;
    if (region.yInverted)
        row = region.height - 1 - row;
    return decodePixel(*orderOf(region.format),
                       bytes + std::size_t(region.stride) * row + std::size_t(column) * 4);
}

} // namespace desktop
