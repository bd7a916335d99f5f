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
