// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// Places and sizes in twips: 15 to a logical pixel, so that Qt's high-DPI scaling enlarges the
// whole window alike.
#pragma once

#include <QPointF>
#include <QRect>
#include <QtMath>

class QWidget;

namespace forms {

inline constexpr double twipsPerPixel = 15.0;

// The nearest whole logical pixel.
inline int toPixels(double twips)
{
    return qRound(twips / twipsPerPixel);
}
inline double toTwips(double pixels)
{
    return pixels * twipsPerPixel;
}
inline QPointF toTwips(QPointF pixels)
{
    return pixels * twipsPerPixel;
}

struct TwipRect
{
    double left = 0, top = 0, width = 0, height = 0;

    // Edges are rounded, not the size, so that neighbours that touch in twips touch in pixels.
    QRect toPixels() const
    {
        const int l = forms::toPixels(left), t = forms::toPixels(top);
        return QRect(l, t, forms::toPixels(left + width) - l, forms::toPixels(top + height) - t);
    }
};

void place(QWidget *control, const TwipRect &twips);

} // namespace forms
