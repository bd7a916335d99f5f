#include "platform/colordialog.h"

#include "platform/colours.h"
#include "platform/failure.h"

#include <QColorDialog>

namespace platform {

ColorDialog::ColorDialog(QWidget *parent) : QObject(parent) {}

void ColorDialog::showColor()
{
    // A value no background takes still names a colour: that of its low 24 bits.
    const QColor initial = (m_flags & RgbInit)
                               ? shownColour(m_color).value_or(toQColor(colour::split(m_color)))
                               : QColor(Qt::black);
    // Qt's own dialog, the same on every desktop; the dialog object lives only while it is open.
    QColorDialog dialog(initial, qobject_cast<QWidget *>(parent()));
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (dialog.exec() == QDialog::Accepted) {
        m_color = fromQColor(dialog.selectedColor());
        return;
    }
    if (m_cancelError)
        fail("the colour dialog was cancelled");
}

} // namespace platform
