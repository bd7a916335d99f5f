// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// What the fields of a window learn of a face as they fit and draw their texts in it, learnt
// once for all of them.
#pragma once

#include "platform/forms/glyph_pairs.h"

#include <QFont>
#include <QHash>

#include <array>
#include <bitset>
#include <limits>
#include <memory>
#include <vector>

class QWidget;

namespace forms {

// Everything here hangs on the face alone, whichever field measured it: the four notations,
// in one face, meet the same characters and the same stretches, and each would otherwise learn
// them for itself.
struct FaceMeasures
{
    // Of each printable ASCII character, none where not measured yet.
    using PerCharacter = std::array<qreal, printableAsciiCount>;
    static constexpr PerCharacter unmeasured()
    {
        PerCharacter none{};
        none.fill(std::numeric_limits<qreal>::quiet_NaN());
        return none;
    }
    // Widths and bearings of characters and the kerning between pairs of them, in the face
    // unstretched.
    struct Widths
    {
        PerCharacter advances = unmeasured();
        PerCharacter leftBearings = unmeasured(), rightBearings = unmeasured();
        // Between each pair, the first's row by row; made for the first pair measured.
        std::vector<qreal> kerning;
    };
    // The font's metrics at a stretch that a field places its line by (none measured yet where
    // the height is below 0), with the printable ASCII characters whose ink has been measured
    // together, and whether it stays inside the font's height.
    struct LineMetrics
    {
        int height = -1;
        int ascent = 0;
        int minLeftBearing = 0, minRightBearing = 0;
        std::bitset<printableAsciiCount> characters;
        bool inside = true;
    };

    Widths widths;
    // For each stretch of the face:
    QHash<int, int> widening;      // a field's text margins' widening
    QHash<int, LineMetrics> lines; // the line metrics and the ink of the characters met
    QHash<int, GlyphPairs> glyphs; // the glyphs of the characters met

    // The measures of `font`'s face, at any stretch, that the fields of `window` share; made
    // when first asked for, and kept with the window.
    static std::shared_ptr<FaceMeasures> of(QWidget *window, const QFont &font);
};

} // namespace forms
