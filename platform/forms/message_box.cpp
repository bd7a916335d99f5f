#include "platform/forms/message_box.h"

#include "platform/forms/application.h"

#include <QMessageBox>

namespace forms {

void msgBox(QWidget *parent, const QString &prompt)
{
    QMessageBox box(QMessageBox::NoIcon, application::title(), prompt, QMessageBox::Ok, parent);
    box.exec();
}

} // namespace forms
