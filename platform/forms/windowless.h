// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// What a control without a window of its own is, as the forms runtime's labels, shapes and
// images are: the form it stands on paints it, apart from the controls that have windows.
#pragma once

#include <QWidget>

class QPainter;

namespace forms {

// A control the form paints in its own paint event, in the drawing order and beneath every
// control that has a window, as the forms runtime paints its windowless controls. It stays a
// widget for all else: its place, its mouse events, its tooltip and what a screen reader is told
// of it. Qt leaves it out of the window's painting: a window of a few dozen controls otherwise
// walks, clips and begins a painter for each of them at every repaint. Standing on anything but
// a form, it paints itself as any widget does. A control with a window the form paints above the
// windowless ones, and Qt above those it cannot be painted over.
class Windowless
{
public:
    // Paints the control on `painter`, in the control's coordinates and clipped to the device
    // pixels the control covers.
    virtual void paintWindowless(QPainter &painter) const = 0;
    // Whether it covers every pixel of its own, so that the form's background does not show
    // there and need not be painted when it changes.
    virtual bool coversItself() const = 0;
    // Whether the forms runtime gives the control a window of its own: the form paints it over
    // every windowless control, and what it covers of them is not painted beneath it. A control
    // with a window that the form paints for Qt while Qt's own painting has nothing to add (a
    // field that draws its text itself).
    virtual bool hasWindow() const { return false; }
    // Whether it paints nothing outside its own rectangle: at a whole scale, where that rectangle
    // is its device pixels, it is painted unclipped.
    virtual bool paintsWithin() const { return false; }

protected:
    Windowless() = default;
    ~Windowless() = default;
    Q_DISABLE_COPY_MOVE(Windowless)

    // From the control's constructor: on a form, Qt no longer paints the control itself.
    static void standOn(QWidget *control);
    // For a control with a window that the form paints only for a time: from now on the form
    // paints it (`byForm`) or Qt does again. Opaque to Qt while Qt paints it, where it covers
    // itself.
    static void paintByForm(QWidget *control, bool byForm);
    static bool paintedByForm(const QWidget *control) { return !control->updatesEnabled(); }
    // The control's looks changed: the form paints its place again (and works out where its
    // background shows again when `coverChanged`).
    static void repaintOnForm(QWidget *control, bool coverChanged = false);
    // Painted as a widget of its own (away from a form, or grabbed on its own).
    void paintOwn(QWidget *control) const;

private:
    friend class Form;
    // The form paints beneath every control Qt paints: a control with a window that stands
    // above one of those where it lies over it (the pan sliders over the panned picture) is
    // painted by Qt meanwhile, above it, whatever it asks.
    static void setOverQtPainted(QWidget *control, bool over);
    static void apply(QWidget *control, bool byForm);

    bool m_wantsForm = true;
    bool m_overQtPainted = false;
};

} // namespace forms
