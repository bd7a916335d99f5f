// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// A started picker window with every source attached, and helpers that act on it as a user does.
#pragma once

#include "app/picker_app.h"
#include "colour/colour.h"
#include "picker/design.h"
#include "printers.h"
#include "support/patience.h"

#include <QApplication>
#include <QDialog>
#include <QMouseEvent>
#include <QPointer>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

class PickerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, patience::eventMs))
            << "the window was never exposed";
    }

    colour::Channels channels() const
    {
        return {window.R->value(), window.G->value(), window.B->value()};
    }

    std::unique_ptr<PickerApp> picker = std::make_unique<PickerApp>();
    FRM_MIRVAL &window = picker->window;
};

// The style's view of a slider as it stands.
inline QStyleOptionSlider sliderOption(const QSlider *slider)
{
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    option.tickPosition = slider->tickPosition();
    option.tickInterval = slider->tickInterval();
    option.upsideDown = slider->orientation() == Qt::Horizontal ? slider->invertedAppearance()
                                                                : !slider->invertedAppearance();
    return option;
}

// Where a part of the slider stands, in the slider's own coordinates.
inline QRect sliderPart(const QSlider *slider, QStyle::SubControl part)
{
    QStyleOptionSlider option = sliderOption(slider);
    option.subControls = part;
    return slider->style()->subControlRect(QStyle::CC_Slider, &option, part, slider);
}

inline QRect thumbRect(const QSlider *slider)
{
    return sliderPart(slider, QStyle::SC_SliderHandle);
}

// A mouse event as Qt delivers it to a widget: its position in the widget, in the window and on
// the screen.
inline void sendMouse(QWidget *widget, QEvent::Type type, QPointF at, Qt::MouseButton button,
                      Qt::MouseButtons held)
{
    QMouseEvent event(type, at, widget->mapTo(widget->window(), at), widget->mapToGlobal(at),
                      button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// Lets `count` ticks of a timer at the sampling interval pass with the event loop running: to
// check that something does not happen, it gets as many chances as sampling would have given
// it, counted rather than slept, so that a loaded machine gives it as many.
inline void letTicksPass(int count)
{
    QTimer reference;
    reference.setTimerType(Qt::PreciseTimer);
    int ticks = 0;
    QObject::connect(&reference, &QTimer::timeout, &reference, [&] { ++ticks; });
    reference.start(design::samplingInterval);
    (void)QTest::qWaitFor([&] { return ticks >= count; }, count * 1000);
}

// Runs `answer` on the modal dialog that the next step opens, once it is open; gives up when
// `context` goes. When the test has failed by the time the answer returns (a failed ASSERT
// returns from it early), a dialog still open is rejected, so that the test goes on to fail
// rather than wait for ever in the dialog's loop.
inline void answerNextModal(QObject *context, std::function<void(QWidget *)> answer)
{
    auto *poll = new QTimer(context);
    poll->setInterval(0);
    QObject::connect(poll, &QTimer::timeout, context, [poll, answer] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        poll->stop();
        poll->deleteLater();
        const QPointer<QWidget> open(modal);
        answer(modal);
        if (open && open->isVisible() && ::testing::Test::HasFailure()) {
            if (auto *dialog = qobject_cast<QDialog *>(open.data()))
                dialog->reject();
            else
                open->close();
        }
    });
    poll->start();
}
