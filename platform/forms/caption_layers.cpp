// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

#include "platform/forms/caption_layers.h"

#include <QGlyphRun>
#include <QPaintEngine>
#include <QPainter>
#include <QRawFont>
#include <QTextLine>
#include <QtMath>

namespace forms {
namespace {

bool partlyCovered(int alpha)
{
    return alpha > 0 && alpha < 255;
}

// Whether a glyph drawn over the layer would blend a partly covered pixel over another glyph's,
// or any pixel over one of another glyph partly covered.
bool meets(const QImage &layer, const QImage &glyph)
{
    for (int y = 0; y < layer.height(); ++y) {
        const auto *under = reinterpret_cast<const QRgb *>(layer.constScanLine(y));
        const auto *over = reinterpret_cast<const QRgb *>(glyph.constScanLine(y));
        for (int x = 0; x < layer.width(); ++x) {
            const int below = qAlpha(under[x]), above = qAlpha(over[x]);
            if (below && above && (partlyCovered(below) || partlyCovered(above)))
                return true;
        }
    }
    return false;
}

// Whether anything lies on the image's outermost pixels: ink that may reach beyond it.
bool touchesEdge(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        const bool edgeRow = y == 0 || y == image.height() - 1;
        for (int x = 0; x < image.width(); ++x) {
            if ((edgeRow || x == 0 || x == image.width() - 1) && qAlpha(row[x]))
                return true;
        }
    }
    return false;
}

} // namespace

bool CaptionLayers::draw(QPainter &painter, const QTextLine &line, const QString &text,
                         const QFont &font, QPointF at)
{
    const QTransform device = painter.deviceTransform();
    const QPen &pen = painter.pen();
    if (device.type() > QTransform::TxScale || device.m11() <= 0 || device.m22() <= 0 ||
        painter.opacity() != 1 ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver ||
        pen.style() != Qt::SolidLine || pen.brush().style() != Qt::SolidPattern)
        return false;
    // The painter's origin on the device: the layers are rendered with the line where the
    // painter puts it, but for a whole number of device pixels.
    const QPointF origin(device.dx(), device.dy());
    const QPoint whole(qFloor(origin.x()), qFloor(origin.y()));
    Key key{text, font, pen.color(), device.m11(), device.m22(), origin - QPointF(whole), at};
    if (!(key == m_key)) {
        m_key = std::move(key);
        m_paints = 0;
        m_rendered = false;
        m_layers.clear();
    }
    if (!m_rendered) {
        if (++m_paints < 3)
            return false;
        const QPaintDevice *target = painter.paintEngine()->paintDevice();
        const QImage::Format format = target && target->devType() == QInternal::Image
                                          ? static_cast<const QImage *>(target)->format()
                                          : QImage::Format_Invalid;
        render(line, format);
    }
    if (m_layers.empty())
        return false;
    // The layers' pixels on the device's one to one.
    const QTransform kept = painter.transform();
    painter.setTransform(
        QTransform::fromTranslate(whole.x() - m_origin.x(), whole.y() - m_origin.y()) *
        device.inverted() * kept);
    for (const QImage &layer : m_layers)
        painter.drawImage(QPointF(0, 0), layer);
    painter.setTransform(kept);
    return true;
}

void CaptionLayers::render(const QTextLine &line, QImage::Format format)
{
    m_rendered = true;
    m_layers.clear();
    // Only onto the images the raster engine paints a window in, whose blending was checked.
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied)
        return;
    // In device pixels with the painter's origin at its place in its pixel: the ink of every
    // glyph, with room round it for the antialiasing.
    const QPointF at = m_key.at;
    const QTransform toDevice(m_key.scaleX, 0, 0, m_key.scaleY, m_key.fraction.x(),
                              m_key.fraction.y());
    const QList<QGlyphRun> runs = line.glyphRuns();
    QRectF ink = line.naturalTextRect();
    for (const QGlyphRun &run : runs) {
        const QRawFont face = run.rawFont();
        const QList<quint32> indexes = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < indexes.size(); ++i)
            ink |= face.boundingRect(indexes.at(i)).translated(positions.at(i));
    }
    ink.translate(at);
    const QRect bounds = toDevice.mapRect(ink).toAlignedRect().adjusted(-3, -3, 3, 3);
    m_origin = -bounds.topLeft();
    const QTransform inLayer = toDevice * QTransform::fromTranslate(m_origin.x(), m_origin.y());
    const auto filled = [&bounds](QRgb fill,
                                  QImage::Format as = QImage::Format_ARGB32_Premultiplied) {
        QImage image(bounds.size(), as);
        image.fill(fill);
        return image;
    };
    const auto drawnOn = [&](QImage image, const auto &draw) {
        QPainter painter(&image);
        painter.setTransform(inLayer);
        painter.setPen(m_key.pen);
        draw(painter);
        painter.end();
        return image;
    };

    // A line is placed at its origin cut to Qt's fixed-point units, and its glyphs from there.
    const QPointF placed(int(at.x() * 64) / 64.0, int(at.y() * 64) / 64.0);
    std::vector<QImage> layers;
    QImage layer;
    for (const QGlyphRun &run : runs) {
        const QList<quint32> indexes = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < indexes.size(); ++i) {
            QGlyphRun one;
            one.setRawFont(run.rawFont());
            one.setFlags(run.flags());
            one.setGlyphIndexes({indexes.at(i)});
            one.setPositions({positions.at(i)});
            const QImage glyph = drawnOn(filled(0), [&one, placed](QPainter &painter) {
                painter.drawGlyphRun(placed, one);
            });
            if (layer.isNull() || meets(layer, glyph)) {
                if (!layer.isNull())
                    layers.push_back(layer);
                layer = filled(0);
            }
            QPainter onto(&layer);
            onto.drawImage(0, 0, glyph);
        }
    }
    if (layer.isNull())
        return;
    layers.push_back(layer);

    // The layers stand in for the line only where they give its very pixels: all of its ink,
    // and over a background, what drawing it there gives.
    if (touchesEdge(drawnOn(filled(0), [&](QPainter &painter) { line.draw(&painter, at); })))
        return;
    for (const QRgb background : {qRgb(0x80, 0x3f, 0xc1), qRgb(0x1d, 0xe2, 0x6b)}) {
        const QImage drawn = drawnOn(filled(background, format),
                                     [&](QPainter &painter) { line.draw(&painter, at); });
        QImage blended = filled(background, format);
        {
            QPainter painter(&blended);
            for (const QImage &each : layers)
                painter.drawImage(0, 0, each);
        }
        if (drawn != blended)
            return;
    }
    m_layers = std::move(layers);
}

} // namespace forms
