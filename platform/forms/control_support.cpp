// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

#include "platform/forms/control_support.h"

#include "platform/forms/form.h"
#include "platform/forms/twips.h"

#include <QEnterEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QWidget>

#include <cmath>

namespace forms {

// Helpers that apply a control's geometry and palette, repaint part of it, and find the pointer to
// the device pixel. pixelUnder chains the pointer functions: exactPosition gives a place in the
// control, the control's origin turns it into a window position, and pixelCentre snaps that and
// turns it back. None of them keeps state between calls.
void place(QWidget *control, const TwipRect &twips)
{
    control->setGeometry(twips.toPixels());
}

void setPaletteColour(QWidget *control, QPalette::ColorRole role, const QColor &colour)
{
    QPalette palette = control->palette();
    // An equal colour may only be inherited, so the early return also needs a palette set on the
    // control itself.
    if (palette.color(role) == colour && control->testAttribute(Qt::WA_SetPalette))
        return;
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, role, colour);
    control->setPalette(palette);
}

void repaintPart(QWidget *control, const QRect &part)
{
    if (auto *form = qobject_cast<Form *>(control->window()); form && form != control)
        form->repaintPart(control, part);
    else
        control->update(part);
}

QPointF exactPosition(const QWidget *control, const QMouseEvent *event)
{
    const QPointF exact =
        event->scenePosition() - QPointF(control->mapTo(control->window(), QPoint(0, 0)));
    const QPointF offset = exact - event->position();
    // With the control at x 10 and the window position 15.5, exact is 5.5 and an event position of
    // 6 is within 1, so 5.5 wins. A window position of 0 would give -10, and the event's 6 is
    // kept.
    return qAbs(offset.x()) < 1 && qAbs(offset.y()) < 1 ? exact : event->position();
}

QMouseEvent moveOfEnter(const QEnterEvent *event)
{
    return QMouseEvent(QEvent::MouseMove, event->position(), event->scenePosition(),
                       event->globalPosition(), Qt::NoButton, QGuiApplication::mouseButtons(),
                       QGuiApplication::keyboardModifiers(), event->pointingDevice());
}

QPointF pixelCentre(const QWidget *control, QPointF windowPosition)
{
    const double ratio = control->devicePixelRatioF();
    // The small bias keeps a whole device pixel divided and multiplied by the ratio whole.
    const QPointF device(std::floor(windowPosition.x() * ratio + 1e-6),
                         std::floor(windowPosition.y() * ratio + 1e-6));
    // At ratio 1.5, window x 10 is device pixel 15, whose centre is 15.5 / 1.5 = 10.33, less the
    // control's origin.
    return (device + QPointF(0.5, 0.5)) / ratio -
           QPointF(control->mapTo(control->window(), QPoint(0, 0)));
}

QPointF pixelUnder(const QWidget *control, const QMouseEvent *event)
{
    const QPointF origin(control->mapTo(control->window(), QPoint(0, 0)));
    const QPointF exact = exactPosition(control, event);
    return pixelCentre(control, exact + origin);
}

bool showsFocusCues(const QWidget *control)
{
    const auto *form = qobject_cast<const Form *>(control->window());
    // A control whose window is not a Form shows its focus.
    return !form || form->showsFocusCues();
}

} // namespace forms
