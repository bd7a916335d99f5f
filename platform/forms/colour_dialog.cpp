// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

#include "platform/forms/colour_dialog.h"

#include "platform/desktop/colours.h"
#include "platform/failure/failure.h"

#include <QColorDialog>

namespace forms {

ColourDialog::ColourDialog(QWidget *parent) : QObject(parent) {}

void ColourDialog::showColour()
{
    // A value no background takes still names a colour: that of its low 24 bits.
    const QColor initial =
        desktop::shownColour(m_colour).value_or(desktop::toQColor(colour::split(m_colour)));
    // Qt's own dialog, the same on every desktop; the dialog object lives only while it is open.
    QColorDialog dialog(initial, qobject_cast<QWidget *>(parent()));
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted)
        failure::fail("the colour dialog was cancelled");
    m_colour = desktop::fromQColor(dialog.selectedColor());
}

} // namespace forms
