// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

#include "platform/desktop/wlroots/wlr_copier.h"

#include "platform/desktop/wlroots/shared_buffer.h"
#include "platform/desktop/wlroots/wayland_entry.h"
#include "platform/failure/failure.h"

#include "wlr-screencopy-unstable-v1-client-protocol.h"
#include <wayland-client.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace desktop::wlr {

// One copy of the screen under the pointer, asked for and not yet received.
struct Copier::Copy
{
    const Output *output;
    zwlr_screencopy_frame_v1 *frame;
    CopyRequest request; // the region asked for, and where the pixel under the pointer is in it
    CopiedRegion region;
    bool described = false, asked = false;

    ~Copy() { zwlr_screencopy_frame_v1_destroy(frame); }
};

namespace {

// The output's scale from its mode and the overlay's logical size on it: the mode is given as
// the output is before it is turned.
OutputScale scaleOf(const PointerPlace &pointer)
{
    const Output &output = *pointer.output;
    const bool turned = output.transform % 2 == 1; // 90 or 270 degrees, flipped or not
    return outputScale(turned ? output.modeHeight : output.modeWidth,
                       turned ? output.modeWidth : output.modeHeight, pointer.width, pointer.height,
                       output.scale);
}

} // namespace

Copier::Copier(Connection &connection) : m_connection(connection) {}

Copier::~Copier() = default;

void Copier::ask(const PointerPlace &pointer)
{
    if (m_copy)
        return;
    // A few logical pixels around the pointer, so that the device pixel under it is in the copy
    // at a fractional scale too, where a logical pixel's copy may not hold it.
    const CopyRequest request =
        copyRequest(pointer.x, pointer.y, pointer.width, pointer.height, scaleOf(pointer));
    auto *frame = zwlr_screencopy_manager_v1_capture_output_region(
        m_connection.screencopy(), 0, pointer.output->output, request.left, request.top,
        request.width, request.height);
    m_copy.reset(new Copy{pointer.output, frame, request, {}});
    static const zwlr_screencopy_frame_v1_listener listener = {entry<&Copier::described>,
                                                               entry<&Copier::flagged>,
                                                               entry<&Copier::ready>,
                                                               entry<&Copier::failed>,
                                                               ignored,
                                                               ignored,
                                                               entry<&Copier::bufferKindsListed>};
    zwlr_screencopy_frame_v1_add_listener(frame, &listener, this);
}

void Copier::drop()
{
    m_copy.reset();
}

void Copier::forget(const Output &output)
{
    if (m_copy && m_copy->output == &output)
        m_copy.reset();
}

bool Copier::isCopy(zwlr_screencopy_frame_v1 *frame) const
{
    return m_copy && m_copy->frame == frame;
}

void Copier::described(zwlr_screencopy_frame_v1 *frame, uint32_t format, uint32_t width,
                       uint32_t height, uint32_t stride)
{
    if (!isCopy(frame) || m_copy->described)
        return;
    m_copy->region = {format, width, height, stride, false};
    m_copy->described = true;
    // Before version 3 no list of buffer kinds follows: the one described is the one.
    if (zwlr_screencopy_frame_v1_get_version(frame) < 3)
        askToCopy();
}

void Copier::bufferKindsListed(zwlr_screencopy_frame_v1 *frame)
{
    if (isCopy(frame))
        askToCopy();
}

// A copy that cannot be asked for is dropped, whatever stopped it: the next read asks again.
void Copier::askToCopy()
{
    std::unique_ptr<Copy> pending = std::move(m_copy);
    if (pending->asked) {
        m_copy = std::move(pending);
        return;
    }
    const CopiedRegion &region = pending->region;
    // Nothing larger than the region needs is made or mapped, whatever the compositor says.
    if (!pending->described || !isReadable(region, pending->request))
        failure::fail("the compositor offers no buffer that can be read");
    if (!m_buffer || !m_buffer->fits(region.format, region.width, region.height, region.stride)) {
        m_buffer.reset();
        m_buffer = std::make_unique<SharedBuffer>(m_connection.shm(), region.format, region.width,
                                                  region.height, region.stride);
    }
    zwlr_screencopy_frame_v1_copy(pending->frame, m_buffer->buffer());
    pending->asked = true;
    m_copy = std::move(pending);
}

void Copier::flagged(zwlr_screencopy_frame_v1 *frame, uint32_t flags)
{
    if (isCopy(frame))
        m_copy->region.yInverted = flags & ZWLR_SCREENCOPY_FRAME_V1_FLAGS_Y_INVERT;
}

void Copier::ready(zwlr_screencopy_frame_v1 *frame, uint32_t, uint32_t, uint32_t)
{
    if (!isCopy(frame))
        return;
    const auto pixel =
        copiedPixel(m_copy->region, m_copy->request, m_buffer->data(), m_buffer->size());
    m_copy.reset();
    if (pixel) {
        m_newest = pixel;
        ++m_received;
    }
}

void Copier::failed(zwlr_screencopy_frame_v1 *frame)
{
    if (isCopy(frame))
        m_copy.reset();
}

} // namespace desktop::wlr
