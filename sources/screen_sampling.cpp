#include "sources/screen_sampling.h"

#include "picker/frm_mirval.h"
#include "platform/desktop/screen.h"
#include "platform/failure/failure.h"

using failure::attempt;

ScreenSampling::ScreenSampling(FRM_MIRVAL &window) : m_window(window)
{
    connect(window.Timer, &forms::Timer::timer, this, &ScreenSampling::Timer_Timer);
    connect(window.Timer, &forms::Timer::intervalChanged, this,
            [this](int interval) { samplingSwitched(interval != 0); });
    connect(window.Command, &QPushButton::clicked, this, &ScreenSampling::Command_Click);
    connect(window.Image1, &forms::Image::mouseMove, this,
            [this](Qt::MouseButtons buttons) { Image1_MouseMove(buttons); });
    connect(window.Image1, &forms::Image::click, this, &ScreenSampling::Image1_Click);
}

ScreenSampling::~ScreenSampling() = default;

void ScreenSampling::samplingSwitched(bool on)
{
    attempt([&] {
        if (on && !m_screen) {
            m_screen = desktop::openScreenReader();
            // A screen that could not be had switches sampling off, as "С экрана" does, once
            // the switching that asked for it is over: the next press asks again.
            m_screen->onGaveUp([this] {
                QMetaObject::invokeMethod(
                    this, [this] { attempt([&] { m_window.setSampling(false); }); },
                    Qt::QueuedConnection);
            });
        }
        if (!m_screen)
            return;
        if (on)
            m_screen->start();
        else
            m_screen->stop();
    });
}

void ScreenSampling::Timer_Timer()
{
    // A pixel that cannot be read skips the tick.
    attempt([&] {
        if (!m_screen)
            return;
        if (const auto pixel = m_screen->pixelUnderPointer()) {
            const FRM_MIRVAL::RefreshOnce once(m_window);
            m_window.MIRVAL_IN(*pixel);
        }
    });
}

void ScreenSampling::Command_Click()
{
    attempt([&] {
        m_window.setPanSlidersVisible(false);
        m_window.setSampling(!m_window.isSampling());
    });
}

void ScreenSampling::Image1_MouseMove(Qt::MouseButtons buttons)
{
    attempt([&] { m_window.setSampling(buttons != Qt::NoButton); });
}

void ScreenSampling::Image1_Click()
{
    attempt([&] { m_window.setSampling(false); });
}
