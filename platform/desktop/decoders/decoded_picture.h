// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// A clipboard holder's picture, decoded and made ready to show, apart from the clipboard that
// carried it: the alpha rule of bitmaps and the drawing over the viewer's background. Pure, so
// that every file a holder could send is tried in the fuzzer.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>

namespace desktop {

// The picture in `data` (of `format`, a name QImageReader knows, or found from the data where
// empty), drawn over `background` where it has transparent parts and a background is set, so
// that it comes out opaque (RGB32); without a background, RGB32 or premultiplied ARGB32. A
// picture whose alpha is zero everywhere is taken as opaque where `zeroAlphaIsOpaque` (a
// bitmap's fourth byte is often not alpha at all). Null where it cannot be decoded or held
// (QImageReader's allocation limit refuses pictures too large to hold).
QImage decodedPicture(const QByteArray &data, const QByteArray &format, const QColor &background,
                      bool zeroAlphaIsOpaque = false);

// The picture in `data` as its file has it, before it is made ready: null for a bitmap that does
// not carry what its header claims; what a file leaves out of a picture otherwise reads as black
// (transparent, where it has an alpha channel), never as what the memory held.
QImage decodedAsItIs(const QByteArray &data, const QByteArray &format);

} // namespace desktop
