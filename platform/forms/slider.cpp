// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

#include "platform/forms/slider.h"

#include "platform/desktop/desktop_ways.h"
#include "platform/forms/control_support.h"

#include <QKeyEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QPaintEvent>
#include <QPicture>
#include <QStyle>
#include <QStyleOptionSlider>

namespace forms {

Slider::Slider(Qt::Orientation orientation, int minimum, int maximum, int tickInterval,
               QWidget *parent)
    : SliderBase(orientation, parent)
{
    setRange(minimum, maximum);
    setSingleStep(1);
    setPageStep(5);
    setTracking(false);
    setTickInterval(tickInterval);
    if (orientation == Qt::Horizontal) {
        setTickPosition(TicksBelow);
    } else {
        // Minimum at the top, and the arrow keys move the thumb the way they point.
        setTickPosition(TicksRight);
        setInvertedAppearance(true);
        setInvertedControls(true);
    }
    m_reported = value();
    // QAbstractSlider also reports an unchanged value when a drag ends where it began; only a
    // real change is one.
    connect(this, &QAbstractSlider::valueChanged, this, [this](int newValue) {
        if (newValue != m_reported) {
            m_reported = newValue;
            emit change();
        }
    });
    // A dragged thumb moves before the value does, which Qt paints only where it paints the slider.
    connect(this, &QAbstractSlider::sliderMoved, this, [this] {
        if (paintedByForm(this))
            repaintThumbSpan();
        emit scroll();
    });
    standOn(this);
}

QRect Slider::partAt(int position, QStyle::SubControl part) const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    option.sliderPosition = position;
    option.sliderValue = position;
    return style()->subControlRect(QStyle::CC_Slider, &option, part, this);
}

void Slider::keepPartsCurrent() const
{
    // The thumb's place and the groove's are kept for the slider as it stands: a new value asks
    // for two of them.
    const ThumbsFor now{size(),    style(),   orientation(),  invertedAppearance(),
                        minimum(), maximum(), tickPosition(), tickInterval()};
    if (now != m_thumbsFor) {
        m_thumbs.assign(std::size_t(maximum() - minimum() + 1), QRect());
        m_groove = QRect();
        m_thumbsFor = now;
    }
}

QRect Slider::thumbAt(int position) const
{
    keepPartsCurrent();
    if (position < minimum() || position > maximum())
        return partAt(position, QStyle::SC_SliderHandle);
    QRect &thumb = m_thumbs[std::size_t(position - minimum())];
    if (thumb.isNull())
        thumb = partAt(position, QStyle::SC_SliderHandle);
    return thumb;
}

QRect Slider::groove() const
{
    keepPartsCurrent();
    if (m_groove.isNull())
        m_groove = partAt(sliderPosition(), QStyle::SC_SliderGroove);
    return m_groove;
}

void Slider::sliderChange(SliderChange change)
{
    // A new value moves the thumb and recolours the groove between its old place and its new
    // one; only that span is painted again, not the whole slider with all its ticks.
    if (change != SliderValueChange || !m_painted || !isVisible()) {
        QSlider::sliderChange(change);
        if (paintedByForm(this))
            repaintOnForm(this);
        return;
    }
    repaintThumbSpan();
}

void Slider::repaintThumbSpan()
{
    if (!m_painted || !isVisible())
        return;
    // Across, the groove and the thumb with two pixels to spare: not the tick marks beside them.
    const QRect span = thumbAt(m_paintedPosition) | thumbAt(sliderPosition());
    const QRect rows = (span | groove()).adjusted(-2, -2, 2, 2);
    repaintPart(this, orientation() == Qt::Horizontal
                          ? QRect(span.left() - 2, rows.top(), span.width() + 4, rows.height())
                          : QRect(rows.left(), span.top() - 2, rows.width(), span.height() + 4));
}

QStyleOptionSlider Slider::paintOption() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    if (hasFocus()) {
        option.state |= QStyle::State_HasFocus;
        option.state.setFlag(QStyle::State_KeyboardFocusChange, showsFocusCues(this));
    } else
        option.state &= ~(QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange);
    return option;
}

QRect Slider::tickMarks() const
{
    const TickMarksFor now{size(),         devicePixelRatioF(), style(),  tickPosition(),
                           tickInterval(), minimum(),           maximum()};
    if (now != m_tickMarksFor) {
        // Drawn once into a record of the drawing, which knows what it covers.
        QPicture drawing;
        {
            QPainter painter(&drawing);
            QStyleOptionSlider ticks = paintOption();
            ticks.subControls = QStyle::SC_SliderTickmarks;
            style()->drawComplexControl(QStyle::CC_Slider, &ticks, &painter, this);
        }
        // A pixel round it for the pen and for device pixels split at fractional scales.
        m_tickMarks = drawing.boundingRect().adjusted(-1, -1, 1, 1);
        m_tickMarksFor = now;
    }
    return m_tickMarks;
}

void Slider::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    paintSlider(painter, tickPosition() != NoTicks && event->region().intersects(tickMarks()));
}

void Slider::paintWindowless(QPainter &painter) const
{
    // The form's repaint reaches the tick marks where its device pixels do.
    bool reachesTickMarks = false;
    if (tickPosition() != NoTicks) {
        const QRect ticks = painter.deviceTransform().mapRect(QRectF(tickMarks())).toAlignedRect();
        reachesTickMarks = painter.paintEngine()->systemClip().isEmpty() ||
                           painter.paintEngine()->systemClip().intersects(ticks);
    }
    paintSlider(painter, reachesTickMarks);
}

void Slider::paintSlider(QPainter &painter, bool reachesTickMarks) const
{
    // Painted as QSlider paints itself, with two differences. The tick marks are drawn on their
    // own: drawn together with the groove, Fusion gives them the highlighted colour whenever it
    // has just drawn that groove afresh rather than from its pixmap cache, which at fractional
    // scales, with grooves of several device sizes, highlights the ticks of whichever slider
    // painted first. And the focus shows on the thumb whenever the slider has it, not only
    // after keyboard navigation: it tells which channel the arrow keys move. (On Windows the
    // focus frame shows as the window's keyboard cues say; the style draws the thumb of a
    // focused slider as focused either way, as Windows' trackbar does.)
    // A repaint of the thumb's span leaves the tick marks out.
    QStyleOptionSlider option = paintOption();
    if (reachesTickMarks) {
        QStyleOptionSlider ticks = option;
        ticks.subControls = QStyle::SC_SliderTickmarks;
        style()->drawComplexControl(QStyle::CC_Slider, &ticks, &painter, this);
    }
    option.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
    style()->drawComplexControl(QStyle::CC_Slider, &option, &painter, this);
    m_painted = true;
    m_paintedPosition = sliderPosition();
}

std::pair<QStyle::SubControls, QStyle::State> Slider::looks() const
{
    const QStyleOptionSlider option = paintOption();
    return {option.activeSubControls, option.state};
}

bool Slider::event(QEvent *event)
{
    // Qt paints a change of hover, press or focus only where it paints the slider: the form is
    // told of it. The focus and the pointer's coming and going are the slider's before it hears
    // of them.
    if (!paintedByForm(this))
        return SliderBase::event(event);
    switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::HoverEnter:
    case QEvent::HoverLeave: {
        const bool handled = SliderBase::event(event);
        repaintOnForm(this);
        return handled;
    }
    default: {
        const auto before = looks();
        const bool handled = SliderBase::event(event);
        if (looks() != before)
            repaintOnForm(this);
        return handled;
    }
    }
}

void Slider::changeEvent(QEvent *event)
{
    SliderBase::changeEvent(event);
    if (paintedByForm(this))
        repaintOnForm(this);
}

void Slider::focusInEvent(QFocusEvent *event)
{
    QSlider::focusInEvent(event);
    emit gotFocus();
}

void Slider::keyPressEvent(QKeyEvent *event)
{
    const std::optional<desktop::SliderMove> move = desktop::ownSliderMove(event->key());
    if (!move) {
        SliderBase::keyPressEvent(event);
        return;
    }
    constexpr SliderAction actions[] = {SliderSingleStepSub, SliderSingleStepAdd, SliderPageStepSub,
                                        SliderPageStepAdd,   SliderToMinimum,     SliderToMaximum};
    triggerAction(actions[int(*move)]);
    setRepeatAction(SliderNoAction);
    event->accept();
}

} // namespace forms
