// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

#include "platform/forms/shape.h"

#include "platform/desktop/colours.h"

#include <QPainter>

namespace forms {

Shape::Shape(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    standOn(this);
}

void Shape::setFillColour(colour::ColourValue value)
{
    m_fill = desktop::backgroundColour(value);
    // Asked for even when the colour is unchanged, and after m_fill is stored, since
    // paintWindowless() reads it.
    repaintOnForm(this);
}

// The painter must arrive in the shape's own coordinates, as rect() starts at (0, 0).
void Shape::paintWindowless(QPainter &painter) const
{
    painter.fillRect(rect(), m_fill);
}

void Shape::paintEvent(QPaintEvent *)
{
    paintOwn(this);
}

} // namespace forms
