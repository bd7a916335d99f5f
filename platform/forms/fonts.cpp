#include "platform/forms/fonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace forms {
namespace {

// The design face where it is installed, else its metric-compatible stand-in. Naming only a
// family that is there, as the font database lists it, spares Qt the alias resolution through
// fontconfig that a family it does not know costs: a third of the picker's start-up.
QFont font(const QString &face, const QString &standIn, double points)
{
    QFont f(QFontDatabase::families().contains(face) ? face : standIn);
    f.setPointSizeF(points);
    return f;
}

} // namespace

QFont arial(double points)
{
    return font(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), points);
}

QFont arialNarrow(double points)
{
    return font(QStringLiteral("Arial Narrow"), QStringLiteral("Liberation Sans Narrow"), points);
}

} // namespace forms
