// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// A caption painted again and again over a background that changes under it.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QString>

#include <vector>

class QPainter;
class QTextLine;

namespace forms {

// The glyphs of a caption rendered once, in device pixels, into a few layers that are blended
// over the background in their order at every paint, rather than each glyph's coverage blended
// afresh.
//
// Qt's raster engine blends a glyph of colour c and coverage a over a pixel d as it blends an
// image pixel of c scaled by a over d; a layer therefore gives the pixels its glyphs give drawn
// one by one wherever no pixel is partly covered by two glyphs of it. A new layer begins with
// the glyph that would break that. The layers are used only once, for the caption, font, colour,
// scale and place within the device pixel they were rendered at, they have given the very
// pixels of the glyphs drawn over two backgrounds; otherwise the caption is drawn as before.
class CaptionLayers
{
public:
    // Draws `line` with its layout's origin at `at`, in the pen's colour, from its layers; false
    // where they do not stand in for it, and the caller draws the line itself. A caption is
    // rendered into layers the third time in a row that it is painted the same way: one painted
    // only once or twice, or changed at every paint, is not worth it.
    bool draw(QPainter &painter, const QTextLine &line, const QString &text, const QFont &font,
              QPointF at);

private:
    struct Key
    {
        QString text;
        QFont font;
        QColor pen;
        qreal scaleX = 0, scaleY = 0; // device pixels to a unit of the painter's
        QPointF fraction;             // of the painter's origin within its device pixel
        QPointF at;                   // the line's place from there
        bool operator==(const Key &) const = default;
    };
    void render(const QTextLine &line, QImage::Format format);

    Key m_key;
    int m_paints = 0; // painted in a row for the key
    bool m_rendered = false;
    std::vector<QImage> m_layers; // none when rendered: drawn as before
    QPoint m_origin;              // the origin's device pixel in the layers
};

} // namespace forms
