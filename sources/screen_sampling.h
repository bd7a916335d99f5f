// Screen sampling: while the timer runs, the pixel under the pointer is the current colour.
// "С экрана" toggles it; pressing a button on the hue strip and dragging picks from the strip,
// because the strip is itself on the screen.
#pragma once

#include <QObject>

#include <memory>

class FRM_MIRVAL;

namespace platform {
class Display;
}

class ScreenSampling final : public QObject
{
    Q_OBJECT

public:
    // The only intervals ever set: off and on.
    static constexpr int off = 0, on = 10;

    explicit ScreenSampling(FRM_MIRVAL &window);
    ~ScreenSampling() override;

private:
    void Timer_Timer();
    void Command_Click();
    void Image1_MouseMove(Qt::MouseButtons buttons);
    void Image1_Click();

    FRM_MIRVAL &m_window;
    // Opened at the first tick, so that a picker never set to sample never connects to it.
    std::unique_ptr<platform::Display> m_display;
};
