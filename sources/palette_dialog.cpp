// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

#include "sources/palette_dialog.h"

#include "colour/colour.h"
#include "picker/frm_mirval.h"
#include "platform/failure/failure.h"

using failure::attempt;

PaletteDialog::PaletteDialog(FRM_MIRVAL &window) : m_window(window)
{
    connect(window.Command3, &QPushButton::clicked, this, &PaletteDialog::Command3_Click);
}

void PaletteDialog::Command3_Click()
{
    attempt([&] {
        m_window.setPanSlidersVisible(false);
        m_window.setSampling(false);
        // The dialog opens at the colour it is given and fails when it is cancelled, which
        // ends the handler here. The decimal notation normally shows the current colour; one
        // the user has edited into something that is not a number keeps the dialog closed.
        m_window.CD1->setColour(failure::require(colour::readDecimalEntry(m_window.Text1->text()),
                                                 "the notation is not a number"));
        m_window.CD1->showColour();
        m_window.ToRGB(m_window.CD1->colour());
        m_window.MIRVAL1();
        m_window.Picture2->hide();
    });
}
