// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

#include "copyout/copy_value.h"

#include "picker/design.h"
#include "picker/frm_mirval.h"
#include "platform/desktop/clipboard/clipboard_writer.h"
#include "platform/failure/failure.h"
#include "platform/forms/message_box.h"

// Keeps only a reference to the window, so the window must outlive any click handled here.
CopyValue::CopyValue(FRM_MIRVAL &window) : m_window(window)
{
    // Each lambda copies its own box pointer, since the loop variable is gone by the time a click
    // arrives.
    for (forms::TextBox *notation : {window.Text1, window.Text2, window.Text6, window.Text7})
        connect(notation, &forms::TextBox::click, this,
                [this, notation] { notation_Click(notation); });
}

void CopyValue::notation_Click(const forms::TextBox *notation)
{
    // The message comes last, so an exception from either clipboard call skips the confirmation.
    failure::attempt([&] {
        desktop::clipboard::clear();
        desktop::clipboard::setText(notation->text());
        forms::msgBox(&m_window, design::copiedMessage.toString());
    });
}
