// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

#include "platform/forms/command_button.h"

#include "platform/forms/form.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPaintEvent>

namespace forms {

CommandButton::CommandButton(QWidget *parent) : QPushButton(parent)
{
    // No default-button look or behaviour: the window is not a dialog.
    setAutoDefault(false);
}

bool CommandButton::event(QEvent *event)
{
    const bool handled = QPushButton::event(event);
    // On a form a button paints what the form shows behind its rounded corners itself, so that
    // pressing it repaints the button alone, not the form and the panel behind it. Set once the
    // style has polished the button: Fusion's polish takes it away.
    if (event->type() == QEvent::Polish && qobject_cast<Form *>(parentWidget()))
        setAttribute(Qt::WA_OpaquePaintEvent);
    return handled;
}

void CommandButton::paintEvent(QPaintEvent *event)
{
    if (auto *form = qobject_cast<Form *>(parentWidget())) {
        QPainter painter(this);
        form->paintBehind(this, painter, event->region());
    }
    QPushButton::paintEvent(event);
}

void CommandButton::moveEvent(QMoveEvent *event)
{
    QPushButton::moveEvent(event);
    // Qt moves an opaque widget by copying its pixels, corners and all: what the form shows
    // behind them at the new place is painted afresh.
    if (qobject_cast<Form *>(parentWidget()))
        update();
}

void CommandButton::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && !event->isAutoRepeat()) {
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

} // namespace forms
