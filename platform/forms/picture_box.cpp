// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

#include "platform/forms/picture_box.h"

#include "platform/desktop/colours.h"
#include "platform/desktop/desktop_ways.h"
#include "platform/failure/failure.h"
#include "platform/forms/control_support.h"

#include <QPainter>
#include <QPaintEvent>
#include <QShowEvent>
#include <QWindow>

#include <cmath>
#include <utility>
#include <vector>

namespace forms {

PictureBox::PictureBox(QWidget *parent) : PictureBoxBase(parent)
{
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureBox::setBackColour(colour::ColourValue value)
{
    m_background = desktop::backgroundColour(value);
    update();
}

void PictureBox::setPicture(const QImage &picture)
{
    // Transparent parts show the background, as the box shows them; after this the picture is
    // opaque and every pixel reads as what is on screen. An opaque picture already in that
    // format is shown as it is, without a copy: a large one would keep the window waiting.
    QImage shown = picture;
    if (picture.format() != QImage::Format_RGB32) {
        shown = QImage(picture.size(), QImage::Format_RGB32);
        if (shown.isNull() && !picture.isNull())
            failure::fail("no memory for the picture");
        shown.fill(m_background);
        QPainter(&shown).drawImage(0, 0, picture);
    }
    m_shown = std::move(shown);
    m_width = toTwips(m_shown.width());
    m_height = toTwips(m_shown.height());
    applyPlace();
    update();
}

BoxOnDevice PictureBox::onDevice() const
{
    return {devicePixelRatioF(), mapTo(window(), QPoint(0, 0)), size()};
}

std::optional<QPoint> PictureBox::shownPixelAt(QPointF inBox) const
{
    const BoxOnDevice box = onDevice();
    return box.pixelShownOn(box.devicePixelAt(inBox + QPointF(box.origin)));
}

colour::ColourValue PictureBox::point(double x, double y) const
{
    const std::optional<QPoint> pixel = shownPixelAt(QPointF(x, y) / twipsPerPixel);
    if (!pixel)
        return -1;
    if (m_shown.rect().contains(*pixel))
        return desktop::fromQColor(QColor::fromRgb(m_shown.pixel(*pixel)));
    return desktop::fromQColor(m_background);
}

void PictureBox::setLeft(double twips)
{
    m_left = twips;
    applyPlace();
}

void PictureBox::setTop(double twips)
{
    m_top = twips;
    applyPlace();
}

void PictureBox::setBounds(const TwipRect &twips)
{
    m_left = twips.left;
    m_top = twips.top;
    m_width = twips.width;
    m_height = twips.height;
    applyPlace();
}

void PictureBox::applyPlace()
{
    // Only the place is rounded; with a picture the size is the picture's, pixel for pixel.
    const QRect placed = TwipRect{m_left, m_top, m_width, m_height}.toPixels();
    setGeometry(QRect(placed.topLeft(), m_shown.isNull() ? placed.size() : m_shown.size()));
}

void PictureBox::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), m_background);
    const QRect exposed = event->rect() & m_shown.rect();
    if (exposed.isEmpty())
        return;
    const QTransform toDevice = painter.deviceTransform();
    if (toDevice.type() <= QTransform::TxTranslate) {
        painter.drawImage(exposed, m_shown, exposed);
        return;
    }
    // Scaled, every device pixel shows the picture pixel under its centre, which is what point()
    // reads for a pointer on that device pixel; Qt's own scaling rounds the box's place first
    // and so shows a neighbour at some pixels of a fractional scale.
    const QRect device = toDevice.mapRect(QRectF(exposed)).toAlignedRect();
    const QTransform toBox = toDevice.inverted();
    QImage scaled(device.size(), QImage::Format_RGB32);
    if (scaled.isNull())
        return;
    // The device pixels in the painter's coordinates are the window's, moved by where the box
    // stands in it.
    const BoxOnDevice box = onDevice();
    const QPoint shift = (toDevice.map(QPointF(0, 0)) - QPointF(box.origin) * box.ratio).toPoint();
    std::vector<int> columns(std::size_t(device.width()));
    for (int i = 0; i < device.width(); ++i)
        columns[std::size_t(i)] =
            qMin(box.columnOn(device.left() + i - shift.x()), m_shown.width() - 1);
    for (int j = 0; j < device.height(); ++j) {
        const int row = qMin(box.rowOn(device.top() + j - shift.y()), m_shown.height() - 1);
        const auto *from = reinterpret_cast<const QRgb *>(m_shown.constScanLine(row));
        auto *to = reinterpret_cast<QRgb *>(scaled.scanLine(j));
        for (int i = 0; i < device.width(); ++i)
            to[i] = from[columns[std::size_t(i)]];
    }
    // Drawn pixel for pixel in the device's own coordinates.
    painter.setWorldTransform(QTransform::fromTranslate(device.left(), device.top()) * toBox);
    painter.drawImage(0, 0, scaled);
}

void PictureBox::showEvent(QShowEvent *event)
{
    PictureBoxBase::showEvent(event);
    // The window's own pointer events, before Qt hands them to a control (see eventFilter).
    if (QWindow *handle = window()->windowHandle())
        handle->installEventFilter(this);
}

bool PictureBox::eventFilter(QObject *watched, QEvent *event)
{
    // Qt hands a movement to the control under the pointer's position rounded to a whole logical
    // pixel, so a device pixel that the box shows at its rounded edges may go to whatever lies
    // beyond; a movement there is over the box all the same. Over a control placed above the
    // box, within the box's rectangle, it is that control's.
    if (event->type() == QEvent::MouseMove && isVisible() && watched == window()->windowHandle()) {
        const auto *move = static_cast<const QMouseEvent *>(event);
        m_windowMove = {move->timestamp(), move->scenePosition()};
        const QPointF at = pixelCentre(this, move->scenePosition());
        if (move->buttons() == Qt::NoButton && shownPixelAt(at) &&
            !geometry().contains(move->scenePosition().toPoint()))
            emit mouseMove(move->buttons(), toTwips(at));
    }
    return false;
}

void PictureBox::mouseMoveEvent(QMouseEvent *event)
{
    // The movement Qt hands on after the pointer entered the box has its position in the window
    // rounded; the window's own event it came from has it whole.
    const QPointF at = event->timestamp() != 0 && event->timestamp() == m_windowMove.timestamp
                           ? pixelCentre(this, m_windowMove.position)
                           : pixelUnder(this, event);
    // Hovering, only what the box shows is picked; a device pixel at its edge that shows what
    // lies beside it picks nothing. Dragged from the box, the pointer reads beyond it too.
    if (event->buttons() != Qt::NoButton || shownPixelAt(at))
        emit mouseMove(event->buttons(), toTwips(at));
}

void PictureBox::enterEvent(QEnterEvent *event)
{
    PictureBoxBase::enterEvent(event);
    if (desktop::enterBringsNoMove()) {
        QMouseEvent moved = moveOfEnter(event);
        mouseMoveEvent(&moved);
    }
}

} // namespace forms
