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

#ifdef Q_OS_WIN
#include "platform/desktop/windows/windows_message_box.h"
#endif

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
#ifdef Q_OS_WIN
    // Windows' own box, owned by the window, which it disables while it is open (on Qt's own
    // platform for Windows: elsewhere, as offscreen, the window has no native one).
    if (QGuiApplication::platformName() == QLatin1String("windows")) {
        if (!desktop::showWindowsMessage(parent ? parent->window()->winId() : 0,
                                         application::title(), prompt))
            failure::fail("the message box could not be shown");
        return;
    }
#endif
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
