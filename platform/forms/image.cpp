// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

#include "platform/forms/image.h"

#include "platform/desktop/desktop_ways.h"
#include "platform/forms/control_support.h"
#include "platform/forms/twips.h"

#include <QPainter>

namespace forms {

Image::Image(QWidget *parent) : ImageBase(parent)
{
    // Without tracking, Qt sends moves only while a button is held, so hovering would report
    // nothing.
    setMouseTracking(true);
    standOn(this);
}

void Image::setPicture(const QImage &picture)
{
    m_picture = picture;
    // A null pixmap measures 0 by 0, so the next paint scales the new picture even at an unchanged
    // control size.
    m_scaled = QPixmap();
    repaintOnForm(this);
}

void Image::paintEvent(QPaintEvent *)
{
    paintOwn(this);
}

void Image::paintWindowless(QPainter &painter) const
{
    const qreal ratio = devicePixelRatioF();
    const QSize deviceSize = (QSizeF(size()) * ratio).toSize();
    // Compared in device pixels, so a resize or a new scale both rescale: 100 by 20 at ratio 1.5
    // needs 150 by 30.
    if (m_scaled.size() != deviceSize && !m_picture.isNull()) {
        m_scaled = QPixmap::fromImage(
            m_picture.scaled(deviceSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        // Makes those 150 by 30 pixels draw as 100 by 20 logical ones; size() still counts device
        // pixels.
        m_scaled.setDevicePixelRatio(ratio);
    }
    painter.drawPixmap(0, 0, m_scaled);
}

void Image::mouseMoveEvent(QMouseEvent *event)
{
    emit mouseMove(event->buttons(), toTwips(exactPosition(this, event)));
}

void Image::enterEvent(QEnterEvent *event)
{
    ImageBase::enterEvent(event);
    if (desktop::enterBringsNoMove()) {
        QMouseEvent moved = moveOfEnter(event);
        mouseMoveEvent(&moved);
    }
}

} // namespace forms
