// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// A box showing a picture pixel for pixel: the clipboard viewer's.
#pragma once

#include "colour/colour.h"
#include "platform/forms/box_on_device.h"
#include "platform/forms/clickable.h"
#include "platform/forms/twips.h"

#include <QColor>
#include <QImage>
#include <QPointF>

#include <optional>

namespace forms {

class PictureBox;
using PictureBoxBase = Clickable<PictureBox, QWidget>;

// A box showing a picture at one picture pixel per logical pixel, sized to the picture. Its
// place is kept in twips as given.
class PictureBox final : public PictureBoxBase
{
    Q_OBJECT

public:
    explicit PictureBox(QWidget *parent);

    void setBackColour(colour::ColourValue value);
    // The background as it is shown, behind transparent parts of a picture.
    QColor background() const { return m_background; }

    // Shows `picture`, with transparent parts over the background, and takes its size.
    void setPicture(const QImage &picture);
    // The colour value the box shows at (x, y) in twips, to the device pixel: -1 where the box
    // shows nothing, outside it or on a device pixel at its edge that shows what lies beside it.
    colour::ColourValue point(double x, double y) const;

    void setLeft(double twips);
    void setTop(double twips);
    double left() const { return m_left; }
    double top() const { return m_top; }
    // Places the box; with a picture the size is the picture's.
    void setBounds(const TwipRect &twips);

signals:
    void click();
    void mouseMove(Qt::MouseButtons buttons, QPointF twips);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    // Where the desktop brings no move with it, the enter is taken as one.
    void enterEvent(QEnterEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyPlace();
    // Where the box lands on the window's device pixels now.
    BoxOnDevice onDevice() const;
    // The picture pixel shown on the device pixel under a place in the box (in logical pixels),
    // none where the box does not paint that device pixel.
    std::optional<QPoint> shownPixelAt(QPointF inBox) const;

    QImage m_shown; // what the box shows, opaque
    QColor m_background;
    struct
    {
        quint64 timestamp = 0;
        QPointF position; // in the window
    } m_windowMove;       // the last pointer movement the window received
    double m_left = 0, m_top = 0, m_width = 0, m_height = 0;
};

} // namespace forms
