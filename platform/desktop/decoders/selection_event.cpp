// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

#include "platform/desktop/decoders/selection_event.h"

#include <cstring>

namespace desktop {
namespace {

// The X protocol's numbers and places, as the core protocol's encoding gives them.
constexpr std::uint8_t propertyNotify = 28, selectionNotify = 31, sentEvent = 0x80;
constexpr std::uint8_t newValue = 0;
constexpr qsizetype eventSize = 32;

std::uint32_t cardAt(QByteArrayView bytes, qsizetype at)
{
    std::uint32_t value = 0;
    std::memcpy(&value, bytes.data() + at, 4); // in the client's byte order, as xcb gives it
    return value;
}

} // namespace

std::optional<SelectionEvent> selectionEventOf(QByteArrayView bytes, std::uint32_t property)
{
    if (bytes.size() < eventSize)
        return std::nullopt;
    switch (std::uint8_t(bytes[0]) & ~sentEvent) {
    case selectionNotify:
        // type, unused, sequence, time, requestor, selection, target, property
        return SelectionEvent{SelectionEvent::Kind::Notified, cardAt(bytes, 8), cardAt(bytes, 12),
                              cardAt(bytes, 16), cardAt(bytes, 20)};
    case propertyNotify:
        // type, unused, sequence, window, atom, time, state
        if (cardAt(bytes, 8) != property || std::uint8_t(bytes[16]) != newValue)
            return std::nullopt;
        return SelectionEvent{SelectionEvent::Kind::PropertyChanged, cardAt(bytes, 4)};
    default:
        return std::nullopt;
    }
}

} // namespace desktop
