// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

#include "platform/forms/shape.h"

#include "platform/desktop/colours.h"

#include <QPainter>
#include <QPaintEvent>

namespace forms {

Shape::Shape(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void Shape::setFillColour(colour::ColourValue value)
{
    m_fill = desktop::backgroundColour(value);
    update();
}

void Shape::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), m_fill);
}

} // namespace forms
