/*
 * Shows a prompt in an icon-less modal box under the application's title, returning once
 * dismissed.
 */
#include "platform/messagebox.h"

#include "platform/application.h"

#include <QMessageBox>

namespace platform {

void msgBox(QWidget *parent, const QString &prompt)
{
    QMessageBox box(QMessageBox::NoIcon, application::title(), prompt, QMessageBox::Ok, parent);
    box.exec();
}

} // namespace platform
