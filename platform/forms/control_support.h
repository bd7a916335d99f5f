// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// What several controls share: their background colour in every palette group, and where the
// pointer is to the device pixel.
#pragma once

#include <QColor>
#include <QMouseEvent>
#include <QPalette>
#include <QPointF>
#include <QRect>

class QEnterEvent;
class QWidget;

namespace forms {

void setPaletteColour(QWidget *control, QPalette::ColorRole role, const QColor &colour);

// Paints `part` of the control again: on a form, joined with the window's other changes
// (Form::repaintPart); elsewhere as any widget.
void repaintPart(QWidget *control, const QRect &part);

// Where the pointer is in the control, to the device pixel. Qt rounds a widget's event position
// to whole logical pixels, which at a scale factor of 2 puts the pointer on the odd device
// pixel of a logical one into its neighbour; the position in the window is kept exact. Some
// events that Qt makes itself carry no position in the window; for those the rounded one is all
// there is.
QPointF exactPosition(const QWidget *control, const QMouseEvent *event);

// The centre of the device pixel under the pointer at `windowPosition` (in the window's logical
// coordinates), in the control's logical coordinates. The pointer stands on a whole device
// pixel, whose colour is the one the painting gives its centre.
QPointF pixelCentre(const QWidget *control, QPointF windowPosition);

// The centre of the device pixel under the pointer of a movement over the control.
QPointF pixelUnder(const QWidget *control, const QMouseEvent *event);

// The movement an enter came from. On Windows the move that brings the pointer back into the
// window reaches the control under it as an enter alone (Qt drops the move at the enter's
// place), where Windows' own controls see a mouse move; a control that reports every movement
// takes the enter as that move, with the buttons held now.
QMouseEvent moveOfEnter(const QEnterEvent *event);

// Whether a focused control shows that it has the focus, as its form says (always, but on
// Windows' platform).
bool showsFocusCues(const QWidget *control);

} // namespace forms
