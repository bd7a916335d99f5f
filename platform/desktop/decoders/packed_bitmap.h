// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// A packed bitmap as Windows programs put it on the clipboard (CF_DIB, CF_DIBV5: a BITMAPINFO
// header, its colour masks or colour table, then the pixels) made the BMP file that holds it, so
// that the picture decoder reads it as a file. Pure, so that every bitmap a holder could put
// there is tried in the tests and the fuzzer, on every platform.
#pragma once

#include <QByteArray>

namespace desktop {

// The BMP file that holds `packed`: a file header in front, pointing past the header and the
// tables the header says follow it. Empty where the header is of no size the format has, or it
// and its tables do not fit the data. What the pixels lack is the picture decoder's to refuse.
QByteArray bmpFileOfPackedBitmap(const QByteArray &packed);

} // namespace desktop
