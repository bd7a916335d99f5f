// The picker window: its controls, where the current colour lives, and the operations by which
// every colour source makes a colour current.
//
// The current colour is the value of the three channel sliders and nothing else; MIRVAL1()
// derives every display from them.
#pragma once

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
        RefreshOnce(const RefreshOnce &) = delete;
        RefreshOnce &operator=(const RefreshOnce &) = delete;

    private:
        FRM_MIRVAL &m_window;
    };

    // Screen sampling is on while the timer ticks, every design::samplingInterval ms.
    void setSampling(bool on);
    bool isSampling() const;

    // The two sliders that pan the clipboard picture.
    void setPanSlidersVisible(bool visible);

    // The controls by their design names, in the order of the design table.
    forms::Image *const Image1;
    forms::Label *const Label2;
    forms::Shape *const Shape1;
    forms::Label *const Label4;
    forms::Label *const Label8;
    forms::Label *const Label12;
    forms::TextBox *const Text1;
    forms::TextBox *const Text2;
    forms::TextBox *const Text6;
    forms::Label *const Label1;
    forms::Label *const Label3;
    forms::TextBox *const Text9;
    forms::TextBox *const Text8;
    forms::TextBox *const Text7;
    forms::Slider *const R;
    forms::Slider *const G;
    forms::Slider *const B;
    forms::Label *const Label5;
    forms::Label *const Label6;
    forms::Label *const Label7;
    forms::CommandButton *const Command3;
    forms::CommandButton *const Command;
    forms::CommandButton *const Command2;
    forms::Slider *const Slider1;
    forms::Slider *const Slider2;
    forms::PictureBox *const Picture2;
    forms::Timer *const Timer;
    forms::ColourDialog *const CD1;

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
