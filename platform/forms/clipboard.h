// The system clipboard: plain text out, a picture in.
#pragma once

#include <QImage>
#include <QString>

namespace forms::clipboard {

void clear();
void setText(const QString &text);
// Whether the clipboard offers a picture in any format Qt reads (PNG, BMP, JPEG, ...).
bool hasBitmap();
// The clipboard's picture; fails when it offers none or what it offers cannot be decoded.
QImage picture();

} // namespace forms::clipboard
