// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

#include "platform/forms/windowless.h"

#include "platform/forms/form.h"

#include <QPainter>
#include <QWidget>

namespace forms {

void Windowless::standOn(QWidget *control)
{
    // A widget whose updates are off is passed over when Qt paints its window; the form paints
    // it instead, and is told of every change of its looks below.
    if (qobject_cast<Form *>(control->parentWidget()))
        control->setUpdatesEnabled(false);
}

void Windowless::paintByForm(QWidget *control, bool byForm)
{
    auto *form = qobject_cast<Form *>(control->parentWidget());
    byForm = byForm && form;
    if (byForm == paintedByForm(control))
        return;
    // Opaque to Qt, a control keeps Qt from painting the form beneath it: the form could not
    // paint it there.
    control->setAttribute(Qt::WA_OpaquePaintEvent, !byForm);
    control->setUpdatesEnabled(!byForm); // enabled again, Qt paints it at once
    if (form)
        form->windowlessChanged(control);
}

void Windowless::repaintOnForm(QWidget *control, bool coverChanged)
{
    auto *form = qobject_cast<Form *>(control->parentWidget());
    if (form && !control->updatesEnabled())
        form->repaintWindowless(control, coverChanged);
    else
        control->update();
}

void Windowless::paintOwn(QWidget *control) const
{
    QPainter painter(control);
    paintWindowless(painter);
}

} // namespace forms
