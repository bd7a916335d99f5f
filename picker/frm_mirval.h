// The picker window: its controls, where the current colour lives, and the three operations by
// which every colour source makes a colour current.
//
// The current colour is the value of the three channel sliders and nothing else; MIRVAL1()
// derives every display from them.
#pragma once

#include "colour/colour.h"
#include "platform/colordialog.h"
#include "platform/controls.h"
#include "platform/form.h"
#include "platform/timer.h"

#include <QPushButton>

class FRM_MIRVAL final : public platform::Form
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

    // The controls by their design names, in drawing order: later ones are drawn over earlier.
    platform::Image *const Image1;
    platform::Shape *const Shape1;
    platform::Label *const Label2;
    platform::Label *const Label4;
    platform::Label *const Label8;
    platform::Label *const Label12;
    platform::TextBox *const Text1;
    platform::TextBox *const Text2;
    platform::TextBox *const Text6;
    platform::Label *const Label1;
    platform::Label *const Label3;
    platform::TextBox *const Text9;
    platform::TextBox *const Text8;
    platform::TextBox *const Text7;
    platform::Slider *const R;
    platform::Slider *const G;
    platform::Slider *const B;
    platform::Label *const Label5;
    platform::Label *const Label6;
    platform::Label *const Label7;
    QPushButton *const Command3;
    QPushButton *const Command;
    QPushButton *const Command2;
    platform::Slider *const Slider1;
    platform::Slider *const Slider2;
    platform::PictureBox *const Picture2;
    platform::Timer *const Timer;
    platform::ColorDialog *const CD1;

signals:
    // After every refresh; lets observers count them.
    void refreshed();

private:
    void setUpDesign();
    void Form_Load();
    void channel_GotFocus(const platform::Label *badge);
};
