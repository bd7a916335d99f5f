// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

#include "sources/typed_entry.h"

#include "colour/colour.h"
#include "picker/design.h"
#include "picker/frm_mirval.h"
#include "platform/failure/failure.h"

using failure::attempt;

TypedEntry::TypedEntry(FRM_MIRVAL &window) : m_window(window)
{
    connect(window.Text9, &forms::TextBox::change, this, &TypedEntry::Text9_Change);
    connect(window.Text8, &forms::TextBox::lostFocus, this, &TypedEntry::Text8_LostFocus);
}

void TypedEntry::Text9_Change()
{
    // The accepted look is set before the text is read, so a success needs nothing more. Text that
    // is not a number ends the lambda at the requirement, before any colour is applied, and the
    // refused look then replaces the accepted one.
    const bool ok = attempt([&] {
        m_window.Text9->setBackColour(design::acceptedEntry);
        m_window.Text9->setRefused({});
        m_window.MIRVAL_IN(
            failure::require(colour::readDecimalEntry(m_window.Text9->text()), "not a number"));
    });
    if (!ok)
        attempt([&] {
            m_window.Text9->setBackColour(design::refusedEntry);
            m_window.Text9->setRefused(design::refusedEntryDescription.toString());
        });
}

void TypedEntry::Text8_LostFocus()
{
    // Runs at every loss of focus without comparing the text with what was applied before, so
    // leaving the field unchanged applies its literal again.
    attempt([&] {
        m_window.setChannels(colour::readRrggbbEntry(m_window.Text8->text()));
        m_window.MIRVAL1();
    });
}
