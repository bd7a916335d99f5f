// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

#include "platform/forms/form.h"

#include "platform/desktop/colours.h"
#include "platform/desktop/x11/window_manager.h"

#include <QChildEvent>
#include <QEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QScreen>
#include <QWindow>

namespace forms {

Form::Form(const QFont &font, QWidget *parent) : QWidget(parent)
{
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
        update(backgroundRegion());
    }
}

QRegion Form::backgroundRegion()
{
    // Controls that paint every pixel of their own do not show the background, nor does
    // anything drawn over them; only the rest needs painting when it changes. Kept until a
    // control comes, goes, moves or is shown or hidden, or the window changes its size.
    if (!m_backgroundRegion) {
        QRegion region = rect();
        for (const QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (child->isVisible() && child->testAttribute(Qt::WA_OpaquePaintEvent))
                region -= child->geometry();
        }
        m_backgroundRegion = region;
    }
    return *m_backgroundRegion;
}

bool Form::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        m_backgroundRegion.reset();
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
    m_backgroundRegion.reset();
}

void Form::setOuterGeometry(const TwipRect &twips)
{
    m_outer = twips;
    m_outerPending = true;
    applyOuterGeometry();
}

void Form::applyOuterGeometry()
{
    const QRect outer = m_outer.toPixels();
    const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    m_appliedFrame = frame;
    move(outer.topLeft());
    resize(outer.size().shrunkBy(frame).expandedTo(QSize(1, 1)));
    // A frame of its own means the window manager has framed the window: nothing more to wait for.
    if (!frame.isNull())
        m_outerPending = false;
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
}

bool Form::event(QEvent *event)
{
    if (event->type() == QEvent::Resize)
        m_backgroundRegion.reset();
    const bool handled = QWidget::event(event);
    // The window manager's frame arrives with the first move after mapping.
    if (m_outerPending && (event->type() == QEvent::Move || event->type() == QEvent::Show) &&
        windowState() == Qt::WindowNoState && windowHandle() &&
        windowHandle()->frameMargins() != m_appliedFrame)
        applyOuterGeometry();
    return handled;
}

void Form::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), m_background);
}

} // namespace forms
