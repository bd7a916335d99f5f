#include "sources/screen_sampling.h"

#include "picker/frm_mirval.h"
#include "platform/failure.h"
#include "platform/screen.h"

using platform::attempt;

ScreenSampling::ScreenSampling(FRM_MIRVAL &window) : m_window(window)
{
    connect(window.Timer, &platform::Timer::timer, this, &ScreenSampling::Timer_Timer);
    connect(window.Command, &QPushButton::clicked, this, &ScreenSampling::Command_Click);
    connect(window.Image1, &platform::Image::mouseMove, this,
            [this](Qt::MouseButtons buttons) { Image1_MouseMove(buttons); });
    connect(window.Image1, &platform::Image::click, this, &ScreenSampling::Image1_Click);
}

ScreenSampling::~ScreenSampling() = default;

void ScreenSampling::Timer_Timer()
{
    // A pixel that cannot be read skips the tick.
    attempt([&] {
        if (!m_display)
            m_display = std::make_unique<platform::Display>();
        if (const auto pixel = m_display->pixelUnderPointer())
            m_window.MIRVAL_IN(*pixel);
    });
}

void ScreenSampling::Command_Click()
{
    attempt([&] {
        m_window.Slider1->hide();
        m_window.Slider2->hide();
        if (m_window.Timer->interval() == on)
            m_window.Timer->setInterval(off);
        else if (m_window.Timer->interval() == off)
            m_window.Timer->setInterval(on);
    });
}

void ScreenSampling::Image1_MouseMove(Qt::MouseButtons buttons)
{
    attempt([&] { m_window.Timer->setInterval(buttons != Qt::NoButton ? on : off); });
}

void ScreenSampling::Image1_Click()
{
    attempt([&] { m_window.Timer->setInterval(off); });
}
