// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

#include "platform/forms/fonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace forms {

// Naming only a family that is there, as the font database lists it, spares Qt the alias
// resolution through fontconfig that a family it does not know costs: a third of the picker's
// start-up.
QFont font(Face face, double points)
{
    const QString name = face.name.toString();
    QFont f(QFontDatabase::families().contains(name) ? name : face.standIn.toString());
    f.setPointSizeF(points);
    return f;
}

} // namespace forms
