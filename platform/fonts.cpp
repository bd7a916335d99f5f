/*
 * Both fonts go through one helper that hands Qt an ordered family list: the second name serves
 * only where the first is not installed.
 */
#include "platform/fonts.h"

#include <QStringList>

namespace platform {
namespace {

QFont font(const QStringList &families, double points)
{
    QFont f;
    f.setFamilies(families);
    f.setPointSizeF(points);
    return f;
}

} // namespace

QFont arial(double points)
{
    return font({QStringLiteral("Arial"), QStringLiteral("Liberation Sans")}, points);
}

QFont arialNarrow(double points)
{
    return font({QStringLiteral("Arial Narrow"), QStringLiteral("Liberation Sans Narrow")}, points);
}

} // namespace platform
