// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

#include "platform/desktop/decoders/decoded_picture.h"

#include "platform/failure/failure.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

namespace desktop {
namespace {

// Whether every pixel of `picture` is fully transparent.
bool alphaIsZeroEverywhere(const QImage &picture)
{
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            if (qAlpha(line[x]) != 0)
                return false;
        }
    }
    return true;
}

} // namespace

QImage decodedPicture(const QByteArray &data, const QByteArray &format, const QColor &background,
                      bool zeroAlphaIsOpaque)
{
    QImage picture;
    // A picture that cannot be made ready to show (no memory for its opaque copy) is none.
    const bool ready = failure::attempt([&] {
        QBuffer buffer;
        buffer.setData(data);
        buffer.open(QIODevice::ReadOnly);
        // QImageReader's allocation limit refuses pictures too large to hold; they come back
        // null like undecodable ones.
        QImageReader reader(&buffer, format);
        picture = reader.read();
        if (picture.isNull())
            return;
        if (zeroAlphaIsOpaque && picture.hasAlphaChannel() && alphaIsZeroEverywhere(picture))
            picture = picture.convertToFormat(QImage::Format_RGB32);
        // Drawn here over the background it is shown on, so that the window's thread only takes
        // it: a large picture would keep the window waiting for a good part of a second.
        if (picture.hasAlphaChannel() && background.isValid()) {
            QImage opaque(picture.size(), QImage::Format_RGB32);
            if (opaque.isNull())
                failure::fail("no memory for the picture");
            opaque.fill(background);
            QPainter(&opaque).drawImage(0, 0, picture);
            picture = std::move(opaque);
        } else {
            picture = picture.convertToFormat(picture.hasAlphaChannel()
                                                  ? QImage::Format_ARGB32_Premultiplied
                                                  : QImage::Format_RGB32);
        }
    });
    return ready ? picture : QImage();
}

} // namespace desktop
