// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// What an X server's event tells the reader of a selection, decoded from the event's bytes apart
// from the server: the holder's answer to a request (SelectionNotify) and a new value of the
// reader's property (PropertyNotify). Pure, so that every event a server could send (or another
// client could send in its name) is tried in the tests and the fuzzer.
#pragma once

#include <QByteArrayView>

#include <cstdint>
#include <optional>

namespace desktop {

struct SelectionEvent
{
    enum class Kind
    {
        Notified,       // the holder's answer: the selection put into `property` as `target`
        PropertyChanged // a new value of the reader's property on `window`
    };
    Kind kind = Kind::Notified;
    std::uint32_t window = 0; // the requestor's window
    std::uint32_t selection = 0, target = 0, property = 0;
};

// The event in `bytes`, as the X server sends one (32 bytes, its type in the first, the bit of
// an event another client sent set or not), for a reader whose property is `property`. Nothing
// for other events, for a property deleted or another property, and for fewer bytes than an
// event has.
std::optional<SelectionEvent> selectionEventOf(QByteArrayView bytes, std::uint32_t property);

} // namespace desktop
