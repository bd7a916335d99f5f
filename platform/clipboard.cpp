#include "platform/clipboard.h"

#include "platform/failure.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace platform::clipboard {

void clear()
{
    QGuiApplication::clipboard()->clear();
}

void setText(const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
}

bool hasBitmap()
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasImage();
}

QImage picture()
{
    // Decoding goes through QImageReader, whose allocation limit refuses pictures too large to
    // hold; they come back null like undecodable ones.
    const QImage image = QGuiApplication::clipboard()->image();
    if (image.isNull())
        fail("the clipboard holds no readable picture");
    return image;
}

} // namespace platform::clipboard
