// Screen sampling: while the timer runs, the pixel under the pointer is the current colour.
// "С экрана" toggles it; pressing a button on the hue strip and dragging picks from the strip,
// because the strip is itself on the screen. A screen that cannot be read (a refused share, no
// portal) switches sampling off, so that the next press asks again.
#pragma once

#include <QObject>

#include <memory>

class FRM_MIRVAL;

namespace desktop {
class ScreenReader;
}

class ScreenSampling final : public QObject
{
    Q_OBJECT

public:
    explicit ScreenSampling(FRM_MIRVAL &window);
    ~ScreenSampling() override;

    // For observers: the screen read, once sampling has first been switched on.
    desktop::ScreenReader *screen() const { return m_screen.get(); }

private:
    void Timer_Timer();
    void Command_Click();
    void Image1_MouseMove(Qt::MouseButtons buttons);
    void Image1_Click();
    void samplingSwitched(bool on);

    FRM_MIRVAL &m_window;
    // Opened when sampling is first switched on, so that a picker never set to sample never
    // touches the screen.
    std::unique_ptr<desktop::ScreenReader> m_screen;
};
