// The system clipboard, written: plain text out. (The picture in is read by
// desktop::ClipboardPictureReader, which does not wait for the clipboard's holder.)
#pragma once

#include <QString>

namespace forms::clipboard {

void clear();
void setText(const QString &text);

} // namespace forms::clipboard
