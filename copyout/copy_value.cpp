#include "copyout/copy_value.h"

#include "picker/frm_mirval.h"
#include "platform/clipboard.h"
#include "platform/failure.h"
#include "platform/messagebox.h"

CopyValue::CopyValue(FRM_MIRVAL &window) : m_window(window)
{
    for (platform::TextBox *notation : {window.Text1, window.Text2, window.Text6, window.Text7})
        connect(notation, &platform::TextBox::click, this,
                [this, notation] { notation_Click(notation); });
}

QString CopyValue::copiedMessage()
{
    return QStringLiteral("Скопировано.");
}

void CopyValue::notation_Click(const platform::TextBox *notation)
{
    platform::attempt([&] {
        platform::clipboard::clear();
        platform::clipboard::setText(notation->text());
        platform::msgBox(&m_window, copiedMessage());
    });
}
