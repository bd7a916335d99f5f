// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// The changes of a repaint joined into bands.
#pragma once

#include <QRect>
#include <QRegion>

#include <span>

namespace forms {

// The region of the rectangles with each of its bands (the rows in which it covers the same
// columns) joined from the band's first column to its last. The window's changes at a new
// colour lie in a few rows of the design, each cut by the controls between them into pieces
// that Qt would paint, and put to the screen, one by one; what lies between them in a row is
// cheap to paint again. Worked out from the rectangles' rows, without making the region of them
// one rectangle at a time first, which costs several times as much.
QRegion joinedBands(std::span<const QRect> rects);

} // namespace forms
