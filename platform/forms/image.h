// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// A picture stretched to its control: the hue strip.
#pragma once

#include "platform/forms/clickable.h"
#include "platform/forms/windowless.h"

#include <QImage>
#include <QPixmap>
#include <QPointF>

namespace forms {

class Image;
using ImageBase = Clickable<Image, QWidget>;

// A picture stretched to the control's size, windowless. mouseMove() reports every pointer
// movement over it, with the buttons held and the place in twips.
class Image final : public ImageBase, public Windowless
{
    Q_OBJECT

public:
    explicit Image(QWidget *parent);
    void setPicture(const QImage &picture);

    void paintWindowless(QPainter &painter) const override;
    bool coversItself() const override { return true; }
    bool paintsWithin() const override { return true; }

signals:
    void click();
    void mouseMove(Qt::MouseButtons buttons, QPointF twips);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    // Where the desktop brings no move with it, the enter is taken as one.
    void enterEvent(QEnterEvent *event) override;

private:
    QImage m_picture;
    mutable QPixmap m_scaled; // the picture stretched for the current device size
};

} // namespace forms
