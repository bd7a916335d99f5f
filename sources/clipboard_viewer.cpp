// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

#include "sources/clipboard_viewer.h"

#include "picker/design.h"
#include "picker/frm_mirval.h"
#include "platform/desktop/clipboard/clipboard_reader.h"
#include "platform/failure/failure.h"

using failure::attempt;

// The reader is a child of this object, which therefore deletes it.
ClipboardViewer::ClipboardViewer(FRM_MIRVAL &window)
    : m_window(window), m_clipboard(new desktop::ClipboardPictureReader(this))
{
    connect(window.Command2, &QPushButton::clicked, this, &ClipboardViewer::Command2_Click);
    // Transparent parts are drawn over the viewer's background while the picture is decoded.
    m_clipboard->setBackground(window.Picture2->background());
    connect(m_clipboard, &desktop::ClipboardPictureReader::finished, this,
            &ClipboardViewer::Command2_PictureRead);
    // The buttons are dropped: hovering is enough to pick a colour.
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
        // Sampling stops first, so that the colour on the screen does not compete with the one
        // picked from the picture.
        m_window.setSampling(false);
        // This only starts the read; the picture arrives through the finished signal, after this
        // handler may have returned.
        m_clipboard->read();
    });
}

void ClipboardViewer::Command2_PictureRead(const QImage &picture)
{
    // A clipboard without a readable picture leaves the viewer as it was: hidden, or showing
    // its earlier picture.
    const bool shown = !picture.isNull() && attempt([&] {
        m_window.Picture2->show();
        m_window.Picture2->setPicture(picture);
    });
    // Sent for every answer, with false both for a null picture and for a failure while showing
    // it.
    emit pictureRead(shown);
}

void ClipboardViewer::Picture2_MouseMove(double x, double y)
{
    attempt([&] {
        // The guard lives until the lambda ends, so it spans both the colour change and the update
        // after it.
        const FRM_MIRVAL::RefreshOnce once(m_window);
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
    // Raising the slider moves the picture left: at 300 its left edge lies 300 short of the
    // starting place.
    attempt([&] { m_window.Picture2->setLeft(design::panLeft - m_window.Slider1->value()); });
}

void ClipboardViewer::Slider2_Click()
{
    // At 0 the picture's top is at 0; at 300 it is at -300, bringing lower parts into view.
    attempt([&] { m_window.Picture2->setTop(-m_window.Slider2->value()); });
}
