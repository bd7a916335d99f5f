// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// The clipboard's picture as Windows programs put it there, read through the clipboard itself:
// PNG, CF_DIBV5 or CF_DIB. Qt reads the clipboard through OLE, which hands some programs'
// bitmaps over in no form it takes.
#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace desktop {

struct WindowsClipboardPicture
{
    enum class State
    {
        Picture, // `data` holds the picture, encoded as `format` says
        None,    // no picture in these formats (another reader may find one)
        Refused, // one is there but cannot be had: too large, or unreadable
    };
    State state = State::None;
    QByteArray data;
    QByteArray format; // "png" or "bmp", as QImageReader names them
    // A bitmap whose alpha is zero everywhere is opaque: Windows programs leave it unset.
    bool fromBitmap = false;
};

// Reads the clipboard, preferring PNG, then CF_DIBV5, then CF_DIB; a bitmap comes as the BMP
// file that holds it. Data larger than `largest` bytes is refused. Blocks while the program
// holding the clipboard renders what it offers, so it is meant for a thread of its own.
WindowsClipboardPicture readWindowsClipboardPicture(qsizetype largest);

} // namespace desktop
