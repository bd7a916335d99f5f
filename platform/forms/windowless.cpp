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
    auto *windowless = dynamic_cast<Windowless *>(control);
    if (!windowless)
        return;
    windowless->m_wantsForm = byForm;
    apply(control, byForm && !windowless->m_overQtPainted);
}

void Windowless::setOverQtPainted(QWidget *control, bool over)
{
    auto *windowless = dynamic_cast<Windowless *>(control);
    if (!windowless || windowless->m_overQtPainted == over)
        return;
    windowless->m_overQtPainted = over;
    apply(control, windowless->m_wantsForm && !over);
}

void Windowless::apply(QWidget *control, bool byForm)
{
    auto *form = qobject_cast<Form *>(control->parentWidget());
    byForm = byForm && form;
    if (byForm == paintedByForm(control))
        return;
    // Opaque to Qt, a control keeps Qt from painting the form beneath it: the form could not
    // paint it there.
    const auto *windowless = dynamic_cast<const Windowless *>(control);
    control->setAttribute(Qt::WA_OpaquePaintEvent,
                          !byForm && windowless && windowless->coversItself());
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
