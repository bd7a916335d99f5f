// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

#include "platform/forms/colour_dialog.h"

#include "platform/desktop/colours.h"
#include "platform/desktop/desktop_ways.h"
#include "platform/failure/failure.h"

#include <QColorDialog>
#include <QSettings>

namespace forms {
namespace {

// Qt's dialog keeps its custom colours in memory for the run, and also reads them from the
// user's settings (QtProject.conf) and writes them there whenever one was added. The program
// keeps no settings: Qt's are pointed where nothing can be read or written, once for the run.
void keepNoSettings()
{
    [[maybe_unused]] static const bool pointed = [] {
        const QString nowhere = QStringLiteral("/dev/null");
        for (const QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope})
            QSettings::setPath(QSettings::NativeFormat, scope, nowhere);
        return true;
    }();
}

} // namespace

ColourDialog::ColourDialog(QWidget *parent) : QObject(parent)
{
    keepNoSettings();
}

void ColourDialog::showColour()
{
    // A value no background takes still names a colour: that of its low 24 bits.
    const QColor initial =
        desktop::shownColour(m_colour).value_or(desktop::toQColor(colour::split(m_colour)));
    auto *owner = qobject_cast<QWidget *>(parent());
    // The desktop's own dialog (Windows'), owned by the window, which it disables while open.
    if (const auto own = desktop::chooseOwnColour(owner ? owner->window()->winId() : 0,
                                                  desktop::fromQColor(initial), m_custom)) {
        if (!*own)
            failure::fail("the colour dialog was cancelled");
        m_colour = **own;
        return;
    }
    // Qt's own dialog on the other desktops; the dialog object lives only while it is open.
    QColorDialog dialog(initial, owner);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted)
        failure::fail("the colour dialog was cancelled");
    m_colour = desktop::fromQColor(dialog.selectedColor());
}

} // namespace forms
