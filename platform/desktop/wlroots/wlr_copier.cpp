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

// Copies asked for at once. A copy takes sway about two ticks (20 ms); with two under way (one
// asked at every tick while the other runs) the colour was no sooner current, as it is taken at
// the next tick either way, and sway spent up to two fifths more (BENCHMARKS.md): one it is.
// Each carries the pointer's place it was asked for, and one that comes after a newer one is not
// taken.
constexpr std::size_t copiesInFlight = 1;

// One copy of the screen under the pointer, asked for and not yet received.
struct Copier::Copy
{
    const Output *output;
    zwlr_screencopy_frame_v1 *frame;
    CopyRequest request; // the region asked for, and where the pixel under the pointer is in it
    quint64 sequence;    // in the order asked
    CopiedRegion region;
    std::unique_ptr<SharedBuffer> buffer; // what the compositor copies into
    bool described = false, asked = false;

    Copy(const Output *output, zwlr_screencopy_frame_v1 *frame, const CopyRequest &request,
         quint64 sequence)
        : output(output), frame(frame), request(request), sequence(sequence)
    {}
    ~Copy() { zwlr_screencopy_frame_v1_destroy(frame); }
    Q_DISABLE_COPY_MOVE(Copy)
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
    if (m_copies.size() >= copiesInFlight)
        return;
    // A few logical pixels around the pointer, so that the device pixel under it is in the copy
    // at a fractional scale too, where a logical pixel's copy may not hold it.
    const CopyRequest request =
        copyRequest(pointer.x, pointer.y, pointer.width, pointer.height, scaleOf(pointer));
    auto *frame = zwlr_screencopy_manager_v1_capture_output_region(
        m_connection.screencopy(), 0, pointer.output->output, request.left, request.top,
        request.width, request.height);
    auto copy = std::make_unique<Copy>(pointer.output, frame, request, ++m_asked);
    m_copies.push_back(std::move(copy));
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
    // Their buffers go with them: the compositor may still be writing into one.
    m_copies.clear();
}

void Copier::forget(const Output &output)
{
    std::erase_if(m_copies, [&](const auto &copy) { return copy->output == &output; });
}

Copier::Copy *Copier::copyOf(zwlr_screencopy_frame_v1 *frame) const
{
    for (const auto &copy : m_copies) {
        if (copy->frame == frame)
            return copy.get();
    }
    return nullptr;
}

void Copier::finish(Copy *copy, bool keepBuffer)
{
    const auto found = std::find_if(m_copies.begin(), m_copies.end(),
                                    [&](const auto &each) { return each.get() == copy; });
    if (found == m_copies.end())
        return;
    if (keepBuffer && copy->buffer && m_spare.size() < copiesInFlight)
        m_spare.push_back(std::move(copy->buffer));
    m_copies.erase(found);
}

void Copier::described(zwlr_screencopy_frame_v1 *frame, uint32_t format, uint32_t width,
                       uint32_t height, uint32_t stride)
{
    Copy *copy = copyOf(frame);
    if (!copy || copy->described)
        return;
    copy->region = {format, width, height, stride, false};
    copy->described = true;
    // Before version 3 no list of buffer kinds follows: the one described is the one.
    if (zwlr_screencopy_frame_v1_get_version(frame) < 3)
        askToCopy(copy);
}

void Copier::bufferKindsListed(zwlr_screencopy_frame_v1 *frame)
{
    if (Copy *copy = copyOf(frame))
        askToCopy(copy);
}

// A copy that cannot be asked for is dropped, whatever stopped it: the next read asks again.
void Copier::askToCopy(Copy *copy)
{
    if (copy->asked)
        return;
    const CopiedRegion &region = copy->region;
    // Nothing larger than the region needs is made or mapped, whatever the compositor says.
    if (!copy->described || !isReadable(region, copy->request)) {
        finish(copy, false);
        failure::fail("the compositor offers no buffer that can be read");
    }
    const auto spare = std::find_if(m_spare.begin(), m_spare.end(), [&](const auto &buffer) {
        return buffer->fits(region.format, region.width, region.height, region.stride);
    });
    if (spare != m_spare.end()) {
        copy->buffer = std::move(*spare);
        m_spare.erase(spare);
    } else {
        failure::attempt([&] {
            copy->buffer = std::make_unique<SharedBuffer>(
                m_connection.shm(), region.format, region.width, region.height, region.stride);
        });
        if (!copy->buffer) {
            finish(copy, false);
            failure::fail("no shared buffer for the copy");
        }
    }
    zwlr_screencopy_frame_v1_copy(copy->frame, copy->buffer->buffer());
    copy->asked = true;
}

void Copier::flagged(zwlr_screencopy_frame_v1 *frame, uint32_t flags)
{
    if (Copy *copy = copyOf(frame))
        copy->region.yInverted = flags & ZWLR_SCREENCOPY_FRAME_V1_FLAGS_Y_INVERT;
}

void Copier::ready(zwlr_screencopy_frame_v1 *frame, uint32_t, uint32_t, uint32_t)
{
    Copy *copy = copyOf(frame);
    if (!copy || !copy->buffer)
        return;
    const auto pixel =
        copiedPixel(copy->region, copy->request, copy->buffer->data(), copy->buffer->size());
    // A copy that comes after a newer one brings an older place of the pointer.
    if (pixel && copy->sequence > m_applied) {
        m_newest = pixel;
        m_applied = copy->sequence;
        ++m_received;
    }
    finish(copy, true);
}

void Copier::failed(zwlr_screencopy_frame_v1 *frame)
{
    if (Copy *copy = copyOf(frame))
        finish(copy, false);
}

} // namespace desktop::wlr
