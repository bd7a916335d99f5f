#include "platform/forms/clipboard.h"

#include "platform/forms/failure.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace forms::clipboard {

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

} // namespace forms::clipboard
