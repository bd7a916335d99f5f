// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// The clipboard picture viewer: "Из буфера" maximises the window and shows the clipboard's
// picture at the right; the colour under the pointer over it is current; two sliders pan it;
// a click on it closes it.
#pragma once

#include <QObject>

class FRM_MIRVAL;
class QImage;

namespace desktop {
class ClipboardPictureReader;
}

class ClipboardViewer final : public QObject
{
    Q_OBJECT

public:
    explicit ClipboardViewer(FRM_MIRVAL &window);

signals:
    // "Из буфера" has had the clipboard's answer: the picture shown, or none.
    void pictureRead(bool shown);

private:
    void Command2_Click();
    // The rest of Command2_Click, once the clipboard has answered: the holder of the clipboard
    // may take its time, and the window answers meanwhile.
    void Command2_PictureRead(const QImage &picture);
    void Picture2_MouseMove(double x, double y);
    void Picture2_Click();
    void Slider1_Click();
    void Slider2_Click();

    FRM_MIRVAL &m_window;
    desktop::ClipboardPictureReader *const m_clipboard;
};
