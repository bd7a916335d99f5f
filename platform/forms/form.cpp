// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

#include "platform/forms/form.h"

#include "platform/desktop/colours.h"
#include "platform/desktop/x11/window_manager.h"
#include "platform/forms/box_on_device.h"
#include "platform/forms/command_button.h"
#include "platform/forms/joined_bands.h"
#include "platform/forms/windowless.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QChildEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace forms {
namespace {

// A screen reader is told the form is a window (a frame, in AT-SPI's words), whose name is its
// caption; Qt would call a plain widget a client area.
QAccessibleInterface *formAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String(Form::staticMetaObject.className()) && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Window);
    return nullptr;
}

} // namespace

Form::Form(const QFont &font, QWidget *parent) : QWidget(parent)
{
    [[maybe_unused]] static const bool installed = [] {
        QAccessible::installFactory(&formAccessible);
        return true;
    }();
    setFont(font);
    // The background is painted here from the colour value; Qt's own fill would only be painted
    // over again.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setBackColour(colour::InfoBackground);
}

void Form::setBackColour(colour::ColourValue value)
{
    const QColor shown = desktop::backgroundColour(value);
    m_backColour = value;
    if (shown != m_background) {
        m_background = shown;
        markChanged(backgroundRegion());
        for (QWidget *button : m_buttonsOnBackground)
            button->update();
    }
}

QRegion Form::backgroundRegion()
{
    // Controls that paint every pixel of their own do not show the background, nor does
    // anything drawn over them; only the rest needs painting when it changes. Kept until a
    // control comes, goes, moves, is shown or hidden or changes its cover, or the window
    // changes its size.
    if (!m_backgroundRegion) {
        QRegion region = rect();
        m_buttonsOnBackground.clear();
        for (QObject *child : children()) {
            auto *control = qobject_cast<QWidget *>(child);
            if (control && !control->isWindow() && control->isVisible() &&
                control->testAttribute(Qt::WA_OpaquePaintEvent)) {
                region -= control->geometry();
                if (qobject_cast<CommandButton *>(control))
                    m_buttonsOnBackground.push_back(control);
            }
        }
        subtractWindowlessCover(region, QPoint(0, 0));
        // A button is opaque to Qt only because it paints what the form shows behind its
        // corners itself, and Qt does not paint an opaque control again for its window's
        // repaint: one with the background behind it is asked to when the background changes.
        std::erase_if(m_buttonsOnBackground, [this](const QWidget *button) {
            QRegion behind = button->geometry();
            subtractWindowlessCover(behind, QPoint(0, 0));
            return behind.isEmpty();
        });
        m_backgroundRegion = region;
    }
    return *m_backgroundRegion;
}

void Form::subtractWindowlessCover(QRegion &region, QPoint origin)
{
    // Taken away at every repaint: worked out once, and taken away in one go.
    if (!m_windowlessCover) {
        QRegion cover;
        for (const auto &[control, windowless] : windowlessControls()) {
            if (control->isVisible() && windowless->coversItself())
                cover += control->geometry();
        }
        m_windowlessCover = cover;
    }
    region -= origin.isNull() ? *m_windowlessCover : m_windowlessCover->translated(-origin);
}

void Form::forgetBackground()
{
    m_backgroundRegion.reset();
    m_windowlessCover.reset();
    m_covered.reset();
}

const std::vector<Form::WindowlessControl> &Form::windowlessControls()
{
    if (!m_windowless) {
        m_windowless.emplace();
        for (QObject *child : children()) {
            if (const QWidget *control = windowlessChild(child))
                m_windowless->emplace_back(control, dynamic_cast<const Windowless *>(control));
        }
        // A control with a window is painted over every windowless one, whatever the order
        // of their making.
        std::stable_partition(
            m_windowless->begin(), m_windowless->end(),
            [](const WindowlessControl &each) { return !each.second->hasWindow(); });
        m_covered.reset();
    }
    return *m_windowless;
}

const std::vector<std::optional<Form::Covered>> &Form::coveredControls(qreal ratio)
{
    const std::vector<WindowlessControl> &controls = windowlessControls();
    if (!m_covered || m_coveredRatio != ratio) {
        m_covered.emplace(controls.size());
        m_coveredRatio = ratio;
        const auto onDevice = [ratio](const QWidget *control) {
            return BoxOnDevice{ratio, control->pos(), control->size()}.shownDeviceRect();
        };
        for (std::size_t i = 0; i < controls.size(); ++i) {
            const auto &[control, windowless] = controls[i];
            if (windowless->hasWindow() || !control->isVisible())
                continue;
            const QRect own = onDevice(control);
            Covered covered{{}, own};
            for (const auto &[over, itsWindow] : controls) {
                if (itsWindow->hasWindow() && over->isVisible() && itsWindow->coversItself() &&
                    onDevice(over).intersects(own)) {
                    covered.by.push_back(over);
                    covered.showing -= onDevice(over);
                }
            }
            if (!covered.by.empty())
                (*m_covered)[i] = std::move(covered);
        }
    }
    return *m_covered;
}

bool Form::needsPainting(const Covered &covered, const QRect &place, const QRegion &region,
                         QPoint origin, qreal ratio)
{
    // The controls over it paint the pixels of theirs that the repaint reaches only where they
    // are painted themselves.
    for (const QWidget *over : covered.by) {
        if (!region.intersects(over->geometry().translated(-origin)))
            return true;
    }
    if (covered.showing.isEmpty())
        return false;
    // The device pixels the repaint may reach: exactly those of its rectangles at a whole
    // scale, a pixel more round them at another, where Qt's rounding is not followed here.
    const int slack = ratio == std::floor(ratio) ? 0 : 1;
    const QRect showing = covered.showing.boundingRect();
    for (const QRect &rect : region) {
        if (!rect.intersects(place))
            continue;
        const QRect inWindow = rect.translated(origin);
        const QPoint topLeft(int(std::floor(inWindow.left() * ratio)) - slack,
                             int(std::floor(inWindow.top() * ratio)) - slack);
        const QPoint end(int(std::ceil((inWindow.right() + 1) * ratio)) + slack,
                         int(std::ceil((inWindow.bottom() + 1) * ratio)) + slack);
        const QRect reached(topLeft, QSize(end.x() - topLeft.x(), end.y() - topLeft.y()));
        if (reached.intersects(showing) && covered.showing.intersects(reached))
            return true;
    }
    return false;
}

const QWidget *Form::windowlessChild(QObject *object) const
{
    const auto *control = qobject_cast<const QWidget *>(object);
    return control && control->parentWidget() == this && !control->isWindow() &&
                   !control->updatesEnabled() && dynamic_cast<const Windowless *>(control)
               ? control
               : nullptr;
}

void Form::repaintWindowless(const QWidget *control, bool coverChanged)
{
    if (coverChanged)
        forgetBackground();
    markChanged(control->geometry());
    repaintButtonsOver(control->geometry());
}

void Form::repaintButtonsOver(const QRect &place)
{
    // A button paints what the form shows behind its rounded corners itself, and Qt does not
    // paint an opaque control again for its window's repaint: one over a changed windowless
    // control (the panel) is asked to.
    if (!m_buttons) {
        m_buttons.emplace();
        for (QObject *child : children()) {
            if (auto *button = qobject_cast<CommandButton *>(child))
                m_buttons->push_back(button);
        }
    }
    for (QWidget *button : *m_buttons) {
        if (button->isVisible() && button->geometry().intersects(place))
            button->update();
    }
}

void Form::windowlessChanged(const QWidget *control)
{
    m_windowless.reset();
    forgetBackground();
    markChanged(control->geometry());
}

void Form::repaintPart(const QWidget *control, const QRect &part)
{
    markChanged(part.translated(control->mapTo(this, QPoint(0, 0))));
}

void Form::markChanged(const QRegion &inWindow)
{
    if (inWindow.rectCount() == 1) {
        markChanged(inWindow.boundingRect());
        return;
    }
    // Hidden or with its updates off, the window is painted whole when it is shown or they are
    // on again; outside it nothing is painted.
    const QRegion changed =
        rect().contains(inWindow.boundingRect()) ? inWindow : inWindow.intersected(rect());
    if (changed.isEmpty() || !isVisible() || !updatesEnabled())
        return;
    // The first change asks Qt for the repaint; the rest are joined and handed over when it
    // comes, or with the next paint where Qt paints without asking the form (paintEvent).
    if (nothingMarked())
        update(changed);
    m_changed += changed;
}

void Form::markChanged(const QRect &inWindow)
{
    const QRect changed = inWindow & rect();
    if (changed.isEmpty() || !isVisible() || !updatesEnabled())
        return;
    if (nothingMarked())
        update(changed);
    m_changedParts.push_back(changed);
}

QRegion Form::takeChanges()
{
    QVarLengthArray<QRect, 48> changed(m_changedParts.begin(), m_changedParts.end());
    changed.append(m_changed.begin(), m_changed.end() - m_changed.begin());
    m_changedParts.clear();
    m_changed = QRegion();
    return joinedBands(changed);
}

void Form::keepAboveQtPainted()
{
    // Children stand in their drawing order, back to front. Only a control of Qt's own counts
    // beneath: a field Qt paints for a time stands beneath no control with a window.
    QVarLengthArray<QRect, 8> qtPainted;
    for (QObject *child : children()) {
        auto *control = qobject_cast<QWidget *>(child);
        if (!control || control->isWindow() || control->isHidden())
            continue;
        const auto *windowless = dynamic_cast<const Windowless *>(control);
        if (!windowless) {
            qtPainted.push_back(control->geometry());
            continue;
        }
        if (!windowless->hasWindow())
            continue;
        const QRect place = control->geometry();
        Windowless::setOverQtPainted(
            control, std::any_of(qtPainted.begin(), qtPainted.end(),
                                 [&](const QRect &beneath) { return beneath.intersects(place); }));
    }
}

bool Form::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        forgetBackground();
        keepAboveQtPainted();
        // Qt repaints nothing for a control it does not paint: the form paints where it was
        // and where it is.
        if (const QWidget *control = windowlessChild(watched)) {
            QRect was = control->geometry();
            if (event->type() == QEvent::Move)
                was.moveTopLeft(static_cast<QMoveEvent *>(event)->oldPos());
            else if (event->type() == QEvent::Resize)
                was.setSize(static_cast<QResizeEvent *>(event)->oldSize());
            update(was);
            update(control->geometry());
            repaintButtonsOver(was | control->geometry());
        }
        break;
    case QEvent::ZOrderChange:
        m_windowless.reset();
        m_covered.reset();
        keepAboveQtPainted();
        if (const QWidget *control = windowlessChild(watched))
            update(control->geometry());
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void Form::childEvent(QChildEvent *event)
{
    QWidget::childEvent(event);
    if (event->added() && event->child()->isWidgetType())
        event->child()->installEventFilter(this);
    forgetBackground();
    m_windowless.reset();
    m_buttons.reset();
}

void Form::setOuterGeometry(const TwipRect &twips)
{
    m_geometry.setOuter(twips);
}

bool Form::nativeEvent(const QByteArray &eventType, void *message, qintptr *result)
{
    if (const std::optional<qintptr> answer = m_geometry.see(message)) {
        *result = *answer;
        return true;
    }
    return QWidget::nativeEvent(eventType, message, result);
}

void Form::maximise()
{
    // Where no window manager would maximise it, the window takes the screen's available area
    // itself first.
    if (!desktop::windowManagerMaximises() && screen())
        setGeometry(screen()->availableGeometry());
    setWindowState(windowState() | Qt::WindowMaximized);
}

void Form::setVisible(bool visible)
{
    if (visible && !m_loaded) {
        m_loaded = true;
        emit load();
    }
    QWidget::setVisible(visible);
    if (visible)
        m_geometry.shown();
}

bool Form::event(QEvent *event)
{
    if (event->type() == QEvent::Resize)
        forgetBackground();
    if (event->type() == QEvent::UpdateRequest && !nothingMarked())
        update(takeChanges());
    const bool handled = QWidget::event(event);
    m_geometry.handled(event);
    return handled;
}

void Form::mousePressEvent(QMouseEvent *event)
{
    if (!m_mouse.forwarded(event))
        QWidget::mousePressEvent(event);
}

void Form::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_mouse.forwarded(event))
        QWidget::mouseMoveEvent(event);
}

void Form::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_mouse.forwarded(event))
        QWidget::mouseReleaseEvent(event);
}

void Form::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (!m_mouse.forwarded(event))
        QWidget::mouseDoubleClickEvent(event);
}

void Form::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    paintBackdrop(painter, event->region(), QPoint(0, 0));
    // Qt also paints the window without sending the form an update request: for an expose or a
    // resize, and for changes asked for before the window was mapped (on Windows the first
    // changes, made as the window is shown, come before it is mapped, and no request follows
    // them). What was marked since is then left unhanded, and later marks would not ask again:
    // handed over here, it is painted with the next repaint.
    if (!nothingMarked())
        update(takeChanges());
}

void Form::paintBehind(const QWidget *control, QPainter &painter, const QRegion &region)
{
    paintBackdrop(painter, region, control->mapTo(this, QPoint(0, 0)));
}

void Form::paintBackdrop(QPainter &painter, const QRegion &region, QPoint origin)
{
    // The background, then the windowless controls over it in their drawing order, each clipped
    // to the device pixels it would paint as a widget of its own, then the controls with windows
    // that the form paints for Qt; Qt paints the other controls with windows over all of it.
    // What the controls with windows cover of a windowless one is not painted beneath them.
    // `painter` and `region` have their origin at `origin` of the window.
    const qreal ratio = devicePixelRatioF();
    // At a whole scale a control's rectangle is its device pixels.
    const bool whole = ratio == std::floor(ratio);
    QRegion background = region;
    subtractWindowlessCover(background, origin);
    for (const QRect &rect : background) {
        // Qt fills a rectangle of a repaint of many row by row through the repaint's spans,
        // unless it lies in the largest one; within a clip of its own it is one rectangle.
        // A clip costs as much as a few rows.
        const bool clipped = whole && rect.height() >= 8;
        if (clipped)
            painter.setClipRect(rect);
        painter.fillRect(rect, m_background);
        if (clipped)
            painter.setClipping(false);
    }
    const QTransform kept = painter.transform();
    const std::vector<WindowlessControl> &controls = windowlessControls();
    const std::vector<std::optional<Covered>> &covered = coveredControls(ratio);
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const auto &[control, windowless] = controls[i];
        const QPoint place = control->pos() - origin;
        const QRect box(place, control->size());
        if (!control->isVisible() || !region.intersects(box))
            continue;
        if (covered[i] && !needsPainting(*covered[i], box, region, origin, ratio))
            continue;
        painter.setTransform(kept); // the clip is given in the painter's own coordinates
        if (whole && windowless->paintsWithin()) {
            painter.setClipping(false);
        } else {
            const QRect device =
                BoxOnDevice{ratio, control->pos(), control->size()}.shownDeviceRect();
            painter.setClipRect(QRectF(device.x() / ratio - origin.x(),
                                       device.y() / ratio - origin.y(), device.width() / ratio,
                                       device.height() / ratio));
        }
        painter.setTransform(QTransform::fromTranslate(place.x(), place.y()), true);
        windowless->paintWindowless(painter);
    }
    painter.setTransform(kept);
    painter.setClipping(false);
}

} // namespace forms
