// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// The picker window: its controls, where the current colour lives, and the operations by which
// every colour source makes a colour current.
//
// The current colour is the value of the three channel sliders and nothing else; MIRVAL1()
// derives every display from them.
#pragma once

#include <QtGlobal>

#include "colour/colour.h"
#include "platform/forms/colour_dialog.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/forms/timer.h"

class FRM_MIRVAL final : public forms::Form
{
    Q_OBJECT

public:
    explicit FRM_MIRVAL(QWidget *parent = nullptr);

    // The refresh: badges, background and the four notations from the sliders.
    void MIRVAL1();
    // Moves the three sliders to the channels of `colour`, red, then green, then blue; each
    // slider that changes refreshes the window on the way.
    void ToRGB(colour::ColourValue colour);
    // Makes a whole colour value current: it becomes the background, the background as the
    // window reports it is split onto the sliders, and the window is refreshed. Fails, changing
    // nothing, for a value that no background takes.
    void MIRVAL_IN(colour::ColourValue colour);

    // Sets R, then G, then B; each slider that changes refreshes the window on the way.
    void setChannels(colour::Channels channels);

    // While one of these lives, the refreshes the window is asked for are held, and made once
    // when it ends: for a source that moves the sliders and refreshes in one go, 100 times a
    // second, where the displays in between are never painted. The end state is the same.
    class RefreshOnce
    {
    public:
        explicit RefreshOnce(FRM_MIRVAL &window);
        ~RefreshOnce();
        Q_DISABLE_COPY_MOVE(RefreshOnce)

    private:
        FRM_MIRVAL &m_window;
    };

    // Screen sampling is on while the timer ticks, every design::samplingInterval ms.
    void setSampling(bool on);
    bool isSampling() const;

    // The two sliders that pan the clipboard picture.
    void setPanSlidersVisible(bool visible);

    // The controls by their design names, in the order of the design table.
    forms::Image *const Image1;           // the hue strip: hover or drag to pick
    forms::Label *const Label2;           // its caption
    forms::Shape *const Shape1;           // the frame around the notations and entries
    forms::Label *const Label4;           // "BackColor": heads the decimal notation
    forms::Label *const Label8;           // "RRGGBB": heads the red-first literal
    forms::Label *const Label12;          // "BBGGRR": heads the blue-first literal
    forms::TextBox *const Text1;          // decimal notation of the background; click copies
    forms::TextBox *const Text2;          // "&H00RRGGBB&" literal; click copies
    forms::TextBox *const Text6;          // "&H00BBGGRR&" literal; click copies
    forms::Label *const Label1;           // heads the two entries
    forms::Label *const Label3;           // "RRGGBB": heads the web form
    forms::TextBox *const Text9;          // decimal entry: typed value, Enter makes it current
    forms::TextBox *const Text8;          // RRGGBB entry: typed channels, Enter makes them current
    forms::TextBox *const Text7;          // "#RRGGBB" web form; click copies
    forms::Slider *const R;               // red channel, 0-255
    forms::Slider *const G;               // green channel
    forms::Slider *const B;               // blue channel
    forms::Label *const Label5;           // red badge: the channel's value
    forms::Label *const Label6;           // green badge
    forms::Label *const Label7;           // blue badge
    forms::CommandButton *const Command3; // "Палитра": the colour dialog
    forms::CommandButton *const Command;  // "С экрана": screen sampling on and off
    forms::CommandButton *const Command2; // "Из буфера": the clipboard picture
    forms::Slider *const Slider1;         // pans the clipboard picture sideways
    forms::Slider *const Slider2;         // pans it up and down
    forms::PictureBox *const Picture2;    // the clipboard picture: hover to pick
    forms::Timer *const Timer;            // the sampling tick
    forms::ColourDialog *const CD1;       // the colour dialog

signals:
    // After every refresh; lets observers count them.
    void refreshed();

private:
    void setUpDesign();

    int m_refreshesHeld = 0;   // RefreshOnce scopes open
    bool m_refreshDue = false; // a refresh was asked for meanwhile
    void Form_Load();
    void channel_GotFocus(const forms::Label *badge);
};
