#include "sources/typed_entry.h"

#include "colour/colour.h"
#include "picker/frm_mirval.h"
#include "platform/failure.h"

using platform::attempt;

TypedEntry::TypedEntry(FRM_MIRVAL &window) : m_window(window)
{
    connect(window.Text9, &platform::TextBox::change, this, &TypedEntry::Text9_Change);
    connect(window.Text8, &platform::TextBox::lostFocus, this, &TypedEntry::Text8_LostFocus);
}

void TypedEntry::Text9_Change()
{
    const bool ok = attempt([&] {
        m_window.Text9->setBackColor(accepted);
        m_window.MIRVAL_IN(
            platform::require(colour::readDecimalEntry(m_window.Text9->text()), "not a number"));
    });
    if (!ok)
        attempt([&] { m_window.Text9->setBackColor(refused); });
}

void TypedEntry::Text8_LostFocus()
{
    attempt([&] {
        const colour::Channels c = colour::readRrggbbEntry(m_window.Text8->text());
        m_window.R->setValue(c.red);
        m_window.G->setValue(c.green);
        m_window.B->setValue(c.blue);
        m_window.MIRVAL1();
    });
}
