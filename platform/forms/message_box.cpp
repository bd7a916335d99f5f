// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

#include "platform/forms/message_box.h"

#include "platform/failure/failure.h"
#include "platform/forms/application.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QMessageBox>
#include <QSpacerItem>

#include "platform/desktop/desktop_ways.h"

namespace forms {
namespace {

// How wide a window must be for a window manager's title bar to show `title` whole: the title in
// a bold font somewhat larger than the window's own, centred between up to four buttons on
// either side (window menu, minimise, maximise, close).
int titleBarWidth(const QWidget &window, const QString &title)
{
    QFont titleFont = window.font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(qMax(11.0, titleFont.pointSizeF() * 1.4));
    const QFontMetrics metrics(titleFont);
    return metrics.horizontalAdvance(title) + 2 * 4 * metrics.height();
}

} // namespace

void msgBox(QWidget *parent, const QString &prompt)
{
    // The desktop's own box (Windows'), owned by the window, which it disables while open.
    if (const auto shown = desktop::showOwnMessage(parent ? parent->window()->winId() : 0,
                                                   application::title(), prompt)) {
        if (!*shown)
            failure::fail("the message box could not be shown");
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, application::title(), prompt, QMessageBox::Ok, parent);
    // The box sizes itself to its layout when shown; a strut across the layout keeps it wide
    // enough for its title. The layout owns the strut.
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout()))
        grid->addItem(new QSpacerItem(titleBarWidth(box, box.windowTitle()), 0,
                                      QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    box.exec();
}

} // namespace forms
