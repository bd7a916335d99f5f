// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// A slider of the window: a thumb that commits its value when released.
#pragma once

#include "platform/forms/clickable.h"
#include "platform/forms/windowless.h"

#include <QSlider>
#include <QStyleOptionSlider>

#include <tuple>
#include <vector>

namespace forms {

class Slider;
using SliderBase = Clickable<Slider, QSlider>;

// A slider whose thumb commits its value when released. change() is raised inside the call that
// changes the value, by the program, the keyboard or the release of a dragged thumb, and only
// when the value really changes; scroll() is raised for every step of a drag, while
// sliderPosition() already holds the dragged place and value() still the committed one.
// click() follows a mouse press and release on the slider; keyboard steps raise none. On Windows
// the keys step as Windows' own trackbar does, elsewhere as Qt's sliders do. On a form it is
// painted by the form, over the windowless controls, as Qt would paint it.
class Slider final : public SliderBase, public Windowless
{
    Q_OBJECT

public:
    Slider(Qt::Orientation orientation, int minimum, int maximum, int tickInterval,
           QWidget *parent);

    // Painted as the form paints it, within the slider's device pixels.
    void paintWindowless(QPainter &painter) const override;
    bool coversItself() const override { return false; }
    bool hasWindow() const override { return true; }
    bool paintsWithin() const override { return true; }

signals:
    void change();
    void scroll();
    void click();
    void gotFocus();

protected:
    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void sliderChange(SliderChange change) override;
    void paintEvent(QPaintEvent *event) override;
    // As the desktop's own slider takes the keys (Windows' trackbar), where it has one.
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Paints the slider; the tick marks only where `reachesTickMarks`.
    void paintSlider(QPainter &painter, bool reachesTickMarks) const;
    // The thumb's span between where it was painted and where it is now, to be painted again.
    void repaintThumbSpan();
    // What the slider's looks hang on besides its value: hover, press, focus.
    std::pair<QStyle::SubControls, QStyle::State> looks() const;

    // The style's rectangle of `part` with the thumb at `position`.
    QRect partAt(int position, QStyle::SubControl part) const;
    // The thumb's rectangle at `position`, and the groove's, kept (below).
    QRect thumbAt(int position) const;
    QRect groove() const;
    // Forgets the kept rectangles where the slider changed under them.
    void keepPartsCurrent() const;
    QStyleOptionSlider paintOption() const;
    // Where the tick marks are drawn, as they stand: a repaint of the thumb alone leaves them
    // out.
    QRect tickMarks() const;

    int m_reported = 0;
    mutable bool m_painted = false;
    mutable int m_paintedPosition = 0; // where the thumb was last painted
    // The tick marks' place, and what it was found for.
    using TickMarksFor = std::tuple<QSize, qreal, const QStyle *, TickPosition, int, int, int>;
    mutable QRect m_tickMarks;
    mutable TickMarksFor m_tickMarksFor;
    // The thumb's place at each value, and the groove's, once worked out, and what for.
    using ThumbsFor =
        std::tuple<QSize, const QStyle *, Qt::Orientation, bool, int, int, TickPosition, int>;
    mutable std::vector<QRect> m_thumbs;
    mutable QRect m_groove;
    mutable ThumbsFor m_thumbsFor;
};

} // namespace forms
