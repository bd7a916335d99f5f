#include "sources/clipboard_viewer.h"

#include "picker/frm_mirval.h"
#include "platform/forms/clipboard.h"
#include "platform/forms/failure.h"

using forms::attempt;

ClipboardViewer::ClipboardViewer(FRM_MIRVAL &window) : m_window(window)
{
    connect(window.Command2, &QPushButton::clicked, this, &ClipboardViewer::Command2_Click);
    connect(window.Picture2, &forms::PictureBox::mouseMove, this,
            [this](Qt::MouseButtons, QPointF twips) { Picture2_MouseMove(twips.x(), twips.y()); });
    connect(window.Picture2, &forms::PictureBox::click, this, &ClipboardViewer::Picture2_Click);
    connect(window.Slider1, &forms::Slider::click, this, &ClipboardViewer::Slider1_Click);
    connect(window.Slider2, &forms::Slider::click, this, &ClipboardViewer::Slider2_Click);
}

void ClipboardViewer::Command2_Click()
{
    attempt([&] {
        m_window.setPanSlidersVisible(true);
        m_window.maximise();
        m_window.setSampling(false);
        if (!forms::clipboard::hasBitmap())
            return;
        // The picture is read before the viewer is shown, so one that cannot be read leaves
        // the viewer as it was rather than showing an empty box.
        const QImage picture = forms::clipboard::picture();
        m_window.Picture2->show();
        m_window.Picture2->setPicture(picture);
    });
}

void ClipboardViewer::Picture2_MouseMove(double x, double y)
{
    attempt([&] {
        m_window.ToRGB(m_window.Picture2->point(x, y));
        m_window.MIRVAL1();
    });
}

void ClipboardViewer::Picture2_Click()
{
    attempt([&] {
        m_window.setPanSlidersVisible(false);
        m_window.Picture2->hide();
    });
}

void ClipboardViewer::Slider1_Click()
{
    attempt([&] { m_window.Picture2->setLeft(panLeft - m_window.Slider1->value()); });
}

void ClipboardViewer::Slider2_Click()
{
    attempt([&] { m_window.Picture2->setTop(-m_window.Slider2->value()); });
}
