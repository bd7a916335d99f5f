#include "sources/clipboard_viewer.h"

#include "picker/frm_mirval.h"
#include "platform/clipboard.h"
#include "platform/failure.h"
#include "sources/screen_sampling.h"

using platform::attempt;

ClipboardViewer::ClipboardViewer(FRM_MIRVAL &window) : m_window(window)
{
    connect(window.Command2, &QPushButton::clicked, this, &ClipboardViewer::Command2_Click);
    connect(window.Picture2, &platform::PictureBox::mouseMove, this,
            [this](Qt::MouseButtons, Qt::KeyboardModifiers, QPointF twips) {
                Picture2_MouseMove(twips.x(), twips.y());
            });
    connect(window.Picture2, &platform::PictureBox::click, this, &ClipboardViewer::Picture2_Click);
    connect(window.Slider1, &platform::Slider::click, this, &ClipboardViewer::Slider1_Click);
    connect(window.Slider2, &platform::Slider::click, this, &ClipboardViewer::Slider2_Click);
}

void ClipboardViewer::Command2_Click()
{
    attempt([&] {
        m_window.Slider1->show();
        m_window.Slider2->show();
        m_window.maximise();
        m_window.Timer->setInterval(ScreenSampling::off);
        if (!platform::clipboard::hasBitmap())
            return;
        // The picture is read before the viewer is shown, so one that cannot be read leaves
        // the viewer as it was rather than showing an empty box.
        const QImage picture = platform::clipboard::picture();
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
        m_window.Slider1->hide();
        m_window.Slider2->hide();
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
