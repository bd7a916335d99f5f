// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// The compositor's copies of the screen under the pointer (zwlr_screencopy_manager_v1): a few
// asked for at once, each into a shared-memory buffer of the program's own, and the device pixel
// under the pointer picked from each copy that comes.
#pragma once

#include "colour/colour.h"
#include "platform/desktop/decoders/screencopy_pixel.h"
#include "platform/desktop/wlroots/wlr_connection.h"
#include "platform/desktop/wlroots/wlr_overlay.h"

#include <QtGlobal>

#include <memory>
#include <optional>
#include <vector>

struct zwlr_screencopy_frame_v1;

namespace desktop {
class SharedBuffer;
}

namespace desktop::wlr {

class Copier
{
public:
    explicit Copier(Connection &connection);
    ~Copier();
    Q_DISABLE_COPY_MOVE(Copier)

    // Asks for a copy of the screen under the pointer, unless as many as it keeps are under way.
    void ask(const PointerPlace &pointer);
    // The copies under way are dropped; forgetNewest() forgets the pixel of the last one.
    void drop();
    void forgetNewest() { m_newest.reset(); }
    // Before an output goes: a copy of it under way is dropped.
    void forget(const Output &output);

    // The pixel of the newest copy that came.
    std::optional<colour::ColourValue> newest() const { return m_newest; }
    quint64 received() const { return m_received; }

private:
    struct Copy;
    Copy *copyOf(zwlr_screencopy_frame_v1 *frame) const;
    void askToCopy(Copy *copy);
    // The copy is done with; its buffer kept for the next one where it is known to be free.
    void finish(Copy *copy, bool keepBuffer);

    // The compositor's events of a copy.
    void described(zwlr_screencopy_frame_v1 *frame, uint32_t format, uint32_t width,
                   uint32_t height, uint32_t stride);
    void flagged(zwlr_screencopy_frame_v1 *frame, uint32_t flags);
    void ready(zwlr_screencopy_frame_v1 *frame, uint32_t, uint32_t, uint32_t);
    void failed(zwlr_screencopy_frame_v1 *frame);
    void bufferKindsListed(zwlr_screencopy_frame_v1 *frame);

    Connection &m_connection;
    std::vector<std::unique_ptr<Copy>> m_copies; // asked for, in the order asked
    std::vector<std::unique_ptr<SharedBuffer>> m_spare;
    std::optional<colour::ColourValue> m_newest;
    quint64 m_asked = 0, m_applied = 0; // the sequence of the newest copy asked and taken
    quint64 m_received = 0;
};

} // namespace desktop::wlr
