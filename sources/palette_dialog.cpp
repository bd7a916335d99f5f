#include "sources/palette_dialog.h"

#include "colour/colour.h"
#include "picker/frm_mirval.h"
#include "platform/failure.h"
#include "sources/screen_sampling.h"

using platform::attempt;

PaletteDialog::PaletteDialog(FRM_MIRVAL &window) : m_window(window)
{
    connect(window.Command3, &QPushButton::clicked, this, &PaletteDialog::Command3_Click);
}

void PaletteDialog::Command3_Click()
{
    attempt([&] {
        m_window.Slider1->hide();
        m_window.Slider2->hide();
        m_window.Timer->setInterval(ScreenSampling::off);
        m_window.CD1->setCancelError(true);
        m_window.CD1->setFlags(platform::ColorDialog::RgbInit);
        // The decimal notation normally shows the current colour; one the user has edited into
        // something that is not a number keeps the dialog closed.
        m_window.CD1->setColor(platform::require(colour::readDecimalEntry(m_window.Text1->text()),
                                                 "the notation is not a number"));
        m_window.CD1->showColor();
        m_window.ToRGB(m_window.CD1->color());
        m_window.MIRVAL1();
        m_window.Picture2->hide();
    });
}
