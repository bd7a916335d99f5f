// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// A slider of the window: a thumb that commits its value when released.
#pragma once

#include "platform/forms/clickable.h"

#include <QSlider>
#include <QStyleOptionSlider>

#include <tuple>

namespace forms {

class Slider;
using SliderBase = Clickable<Slider, QSlider>;

// A slider whose thumb commits its value when released. change() is raised inside the call that
// changes the value, by the program, the keyboard or the release of a dragged thumb, and only
// when the value really changes; scroll() is raised for every step of a drag, while
// sliderPosition() already holds the dragged place and value() still the committed one.
// click() follows a mouse press and release on the slider; keyboard steps raise none. On Windows
// the keys step as Windows' own trackbar does, elsewhere as Qt's sliders do.
class Slider final : public SliderBase
{
    Q_OBJECT

public:
    Slider(Qt::Orientation orientation, int minimum, int maximum, int tickInterval,
           QWidget *parent);

signals:
    void change();
    void scroll();
    void click();
    void gotFocus();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void sliderChange(SliderChange change) override;
    void paintEvent(QPaintEvent *event) override;
#ifdef Q_OS_WIN
    void keyPressEvent(QKeyEvent *event) override;
#endif

private:
    QRect thumbAt(int position) const;
    QStyleOptionSlider paintOption() const;
    // Where the tick marks are drawn, as they stand: a repaint of the thumb alone leaves them
    // out.
    QRect tickMarks() const;

    int m_reported = 0;
    bool m_painted = false;
    int m_paintedPosition = 0; // where the thumb was last painted
    // The tick marks' place, and what it was found for.
    using TickMarksFor = std::tuple<QSize, qreal, const QStyle *, TickPosition, int, int, int>;
    mutable QRect m_tickMarks;
    mutable TickMarksFor m_tickMarksFor;
};

} // namespace forms
