#include "platform/forms/controls.h"

#include "platform/desktop/clipboard_reader.h"
#include "platform/desktop/colours.h"
#include "platform/failure/failure.h"
#include "platform/forms/box_on_device.h"
#include "platform/forms/colours.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QResizeEvent>
#include <QShowEvent>
#include <QStyle>
#include <QStyleHints>
#include <QStyleOptionSlider>
#include <QWindow>

#include <array>
#include <cmath>
#include <utility>
#include <vector>

namespace forms {

void place(QWidget *control, const TwipRect &twips)
{
    control->setGeometry(twips.toPixels());
}

namespace {

void setPaletteColour(QWidget *control, QPalette::ColorRole role, const QColor &colour)
{
    QPalette palette = control->palette();
    if (palette.color(role) == colour && control->testAttribute(Qt::WA_SetPalette))
        return;
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, role, colour);
    control->setPalette(palette);
}

// Where the pointer is in the control, to the device pixel. Qt rounds a widget's event position
// to whole logical pixels, which at a scale factor of 2 puts the pointer on the odd device
// pixel of a logical one into its neighbour; the position in the window is kept exact. Some
// events that Qt makes itself carry no position in the window; for those the rounded one is all
// there is.
QPointF exactPosition(const QWidget *control, const QMouseEvent *event)
{
    const QPointF exact =
        event->scenePosition() - QPointF(control->mapTo(control->window(), QPoint(0, 0)));
    const QPointF offset = exact - event->position();
    return qAbs(offset.x()) < 1 && qAbs(offset.y()) < 1 ? exact : event->position();
}

// The centre of the device pixel under the pointer at `windowPosition` (in the window's logical
// coordinates), in the control's logical coordinates. The pointer stands on a whole device
// pixel, whose colour is the one the painting gives its centre.
QPointF pixelCentre(const QWidget *control, QPointF windowPosition)
{
    const double ratio = control->devicePixelRatioF();
    // The small bias keeps a whole device pixel divided and multiplied by the ratio whole.
    const QPointF device(std::floor(windowPosition.x() * ratio + 1e-6),
                         std::floor(windowPosition.y() * ratio + 1e-6));
    return (device + QPointF(0.5, 0.5)) / ratio -
           QPointF(control->mapTo(control->window(), QPoint(0, 0)));
}

// The centre of the device pixel under the pointer of a movement over the control.
QPointF pixelUnder(const QWidget *control, const QMouseEvent *event)
{
    const QPointF origin(control->mapTo(control->window(), QPoint(0, 0)));
    const QPointF exact = exactPosition(control, event);
    return pixelCentre(control, exact + origin);
}

} // namespace

// --- Slider -------------------------------------------------------------------------------------

Slider::Slider(Qt::Orientation orientation, int minimum, int maximum, int tickInterval,
               QWidget *parent)
    : SliderBase(orientation, parent)
{
    setRange(minimum, maximum);
    setSingleStep(1);
    setPageStep(5);
    setTracking(false);
    setTickInterval(tickInterval);
    if (orientation == Qt::Horizontal) {
        setTickPosition(TicksBelow);
    } else {
        // Minimum at the top, and the arrow keys move the thumb the way they point.
        setTickPosition(TicksRight);
        setInvertedAppearance(true);
        setInvertedControls(true);
    }
    m_reported = value();
    // QAbstractSlider also reports an unchanged value when a drag ends where it began; only a
    // real change is one.
    connect(this, &QAbstractSlider::valueChanged, this, [this](int newValue) {
        if (newValue != m_reported) {
            m_reported = newValue;
            emit change();
        }
    });
    connect(this, &QAbstractSlider::sliderMoved, this, [this] { emit scroll(); });
}

QRect Slider::thumbAt(int position) const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    option.sliderPosition = position;
    option.sliderValue = position;
    return style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
}

void Slider::sliderChange(SliderChange change)
{
    // A new value moves the thumb and recolours the groove between its old place and its new
    // one; only that span is painted again, not the whole slider with all its ticks.
    if (change != SliderValueChange || !m_painted || !isVisible()) {
        QSlider::sliderChange(change);
        return;
    }
    const QRect span = thumbAt(m_paintedPosition) | thumbAt(sliderPosition());
    if (orientation() == Qt::Horizontal)
        update(QRect(span.left() - 2, 0, span.width() + 4, height()));
    else
        update(QRect(0, span.top() - 2, width(), span.height() + 4));
}

void Slider::paintEvent(QPaintEvent *)
{
    // Painted as QSlider paints itself, with two differences. The tick marks are drawn on their
    // own: drawn together with the groove, Fusion gives them the highlighted colour whenever it
    // has just drawn that groove afresh rather than from its pixmap cache, which at fractional
    // scales, with grooves of several device sizes, highlights the ticks of whichever slider
    // painted first. And the focus shows on the thumb whenever the slider has it, not only
    // after keyboard navigation: it tells which channel the arrow keys move.
    QPainter painter(this);
    QStyleOptionSlider option;
    initStyleOption(&option);
    if (hasFocus())
        option.state |= QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange;
    else
        option.state &= ~(QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange);
    if (tickPosition() != NoTicks) {
        QStyleOptionSlider ticks = option;
        ticks.subControls = QStyle::SC_SliderTickmarks;
        style()->drawComplexControl(QStyle::CC_Slider, &ticks, &painter, this);
    }
    option.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
    style()->drawComplexControl(QStyle::CC_Slider, &option, &painter, this);
    m_painted = true;
    m_paintedPosition = sliderPosition();
}

void Slider::focusInEvent(QFocusEvent *event)
{
    QSlider::focusInEvent(event);
    emit gotFocus();
}

// --- TextBox ------------------------------------------------------------------------------------

namespace {

// The text margin each side that widens QLineEdit's text line by its allowance: it centres a
// text only while the text fits with two pixels of margin each side, a pixel for the caret and
// the widest overhang of any glyph of the font, and otherwise scrolls it.
int widening(const QFontMetrics &metrics)
{
    const int allowance =
        2 * 2 + 1 + qMax(0, -metrics.minLeftBearing()) + qMax(0, -metrics.minRightBearing());
    return (allowance + 1) / 2;
}

// The narrowest a text is condensed to fit its field; a longer one scrolls as in any field.
// No text of more characters than this fits a field even condensed, so none is measured.
constexpr int narrowestStretch = 75;
constexpr qsizetype longestFitted = 64;

} // namespace

TextBox::TextBox(QWidget *parent) : TextBoxBase(parent)
{
    setMaxLength(longestText);
    // Without a frame, the only kind the window has, the field fills every pixel with its
    // background, so nothing under it needs painting when it changes: the captions whose lower
    // parts it covers stay as they are.
    setFrame(false);
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(this, &QLineEdit::textChanged, this, [this] {
        fitText();
        emit change();
    });
    fitTextMargins();
}

void TextBox::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Paste)) {
        pasteFrom(QClipboard::Clipboard);
        event->accept();
        return;
    }
    TextBoxBase::keyPressEvent(event);
}

void TextBox::mouseReleaseEvent(QMouseEvent *event)
{
    // The middle button pastes the primary selection where it was pressed, as in any field.
    if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
        pasteFrom(QClipboard::Selection);
        event->accept();
        return;
    }
    TextBoxBase::mouseReleaseEvent(event);
}

void TextBox::contextMenuEvent(QContextMenuEvent *event)
{
    // QLineEdit's own menu, item for item, but for the one thing its own does that waits for
    // another program: asking the clipboard whether it holds text, to enable "Paste". Here
    // "Paste" is enabled in any editable field and pastes as the keys do.
    const auto withShortcut = [](const QString &text, QKeySequence::StandardKey key) {
        if (!QGuiApplication::styleHints()->showShortcutsInContextMenus())
            return text;
        const QKeySequence shortcut(key);
        return shortcut.isEmpty() ? text
                                  : text + u'\t' + shortcut.toString(QKeySequence::NativeText);
    };
    const auto icon = [](const char *name) { return QIcon::fromTheme(QLatin1String(name)); };
    QMenu *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("qt_edit_menu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const bool editable = !isReadOnly();
    const bool selected = hasSelectedText() && echoMode() == Normal;
    if (editable) {
        QAction *undoAction = menu->addAction(
            icon("edit-undo"), withShortcut(QLineEdit::tr("&Undo"), QKeySequence::Undo), this,
            &QLineEdit::undo);
        undoAction->setEnabled(isUndoAvailable());
        QAction *redoAction = menu->addAction(
            icon("edit-redo"), withShortcut(QLineEdit::tr("&Redo"), QKeySequence::Redo), this,
            &QLineEdit::redo);
        redoAction->setEnabled(isRedoAvailable());
        menu->addSeparator();
        menu->addAction(icon("edit-cut"), withShortcut(QLineEdit::tr("Cu&t"), QKeySequence::Cut),
                        this, &QLineEdit::cut)
            ->setEnabled(selected);
    }
    menu->addAction(icon("edit-copy"), withShortcut(QLineEdit::tr("&Copy"), QKeySequence::Copy),
                    this, &QLineEdit::copy)
        ->setEnabled(selected);
    if (editable) {
        menu->addAction(icon("edit-paste"),
                        withShortcut(QLineEdit::tr("&Paste"), QKeySequence::Paste), this,
                        [this] { pasteFrom(QClipboard::Clipboard); });
        menu->addAction(icon("edit-delete"), QLineEdit::tr("Delete"), this, &QLineEdit::del)
            ->setEnabled(!text().isEmpty() && hasSelectedText());
    }
    menu->addSeparator();
    menu->addAction(icon("edit-select-all"),
                    withShortcut(QLineEdit::tr("Select All"), QKeySequence::SelectAll), this,
                    &QLineEdit::selectAll)
        ->setEnabled(!text().isEmpty() && selectedText().size() != text().size());
    menu->popup(event->globalPos());
    event->accept();
}

void TextBox::pasteFrom(QClipboard::Mode mode)
{
    if (isReadOnly())
        return;
    if (!m_clipboard) {
        m_clipboard = new desktop::ClipboardTextReader(longestText, this);
        connect(m_clipboard, &desktop::ClipboardTextReader::finished, this, &TextBox::pasted);
    }
    m_clipboard->read(mode);
}

void TextBox::pasted(const QString &text, QClipboard::Mode mode)
{
    if (isReadOnly() || text.isEmpty())
        return;
    if (mode == QClipboard::Selection)
        deselect(); // the selection is pasted at the caret, not over itself
    // Cut to the room left here, once: Qt would cut it again at a cost that grows with the square
    // of the room.
    const qsizetype room = maxLength() - (this->text().size() - selectedText().size());
    insert(text.left(qMax<qsizetype>(0, room)));
}

void TextBox::changeEvent(QEvent *event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        fitTextMargins();
        if (!m_fitting) {
            m_widths = {}; // another face or size
            fitText();
        }
    }
}

void TextBox::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    fitText();
}

void TextBox::fitTextMargins()
{
    // A notation as wide as the field would be scrolled off by a few pixels although every
    // glyph of it fits. Widening the text line by QLineEdit's allowance, evenly on both sides,
    // keeps every text that fits the field centred and whole.
    // QLineEdit places a centred text up to a pixel and a half left of the middle; the text line
    // is moved right by a pixel to make up for it.
    const int each = widening(QFontMetrics(font()));
    setTextMargins(-each + 1, 0, -each - 1, 0);
}

void TextBox::setShrinkToFit(bool on)
{
    m_shrinkToFit = on;
    fitText();
}

void TextBox::fitText()
{
    if (!m_shrinkToFit)
        return;
    // The design's face and size where the text fits with a clear pixel at either edge;
    // otherwise the same face condensed only as far as the text needs. A condensed face is as
    // wide as the design's in proportion to its stretch (Qt condenses a face by scaling it), to
    // within a fraction of a pixel over a notation.
    // QLineEdit places a centred text at a whole pixel, up to a pixel left of the middle, and
    // the ink of its first and last glyphs may reach beyond their advances: the room is what is
    // left when both are allowed for on either side.
    const QString shown = text();
    int stretch = QFont::Unstretched;
    if (!shown.isEmpty() && shown.size() <= longestFitted) {
        const Extent extent = naturalExtent(shown);
        const qreal room = width() - 2 * (1 + 1 + extent.overhang);
        if (extent.advance > room) {
            stretch = int(int(QFont::Unstretched) * room / extent.advance);
            if (stretch < narrowestStretch)
                stretch = QFont::Unstretched; // too long to condense: it scrolls
        }
    }
    const int current =
        font().stretch() == QFont::AnyStretch ? int(QFont::Unstretched) : font().stretch();
    if (stretch == current)
        return;
    QFont candidate = font();
    candidate.setStretch(stretch);
    m_fitting = true;
    setFont(candidate);
    m_fitting = false;
}

TextBox::Extent TextBox::naturalExtent(const QString &shown)
{
    // A notation changes with every colour; laying it out afresh each time only to measure it
    // would cost as much as showing it. A text of plain Latin characters is as wide as its
    // characters and the kerning of each neighbouring pair, both measured once and kept, and its
    // ink reaches beyond that by the overhangs of its first and last characters.
    Widths &known = m_widths;
    std::optional<QFontMetricsF> metrics;
    const auto measured = [&]() -> const QFontMetricsF & {
        if (!metrics) {
            QFont design = font();
            design.setStretch(QFont::Unstretched);
            metrics.emplace(design);
        }
        return *metrics;
    };
    const auto overhangs = [&](QChar first, QChar last) {
        return qMax(qMax<qreal>(0, -measured().leftBearing(first)),
                    qMax<qreal>(0, -measured().rightBearing(last)));
    };
    qreal total = 0;
    char16_t previous = 0;
    for (const QChar c : shown) {
        const char16_t code = c.unicode();
        if (code < 0x20 || code > 0x7E) // anything else is laid out whole
            return {measured().horizontalAdvance(shown), overhangs(shown.front(), shown.back())};
        auto advance = known.advances.find(code);
        if (advance == known.advances.end())
            advance = known.advances.insert(code, measured().horizontalAdvance(QString(c)));
        total += *advance;
        if (previous) {
            const quint32 pair = quint32(previous) << 16 | code;
            auto kerning = known.kerning.find(pair);
            if (kerning == known.kerning.end())
                kerning = known.kerning.insert(
                    pair, measured().horizontalAdvance(QString(QChar(previous)) + c) -
                              known.advances.value(previous) - *advance);
            total += *kerning;
        }
        previous = code;
    }
    const auto bearing = [&](QHash<char16_t, qreal> &kept, char16_t code, bool left) {
        auto found = kept.find(code);
        if (found == kept.end())
            found = kept.insert(code, left ? measured().leftBearing(QChar(code))
                                           : measured().rightBearing(QChar(code)));
        return qMax<qreal>(0, -*found);
    };
    return {total, qMax(bearing(known.leftBearings, shown.front().unicode(), true),
                        bearing(known.rightBearings, shown.back().unicode(), false))};
}

void TextBox::replaceText(const QString &text)
{
    if (this->text() != text)
        setText(text);
}

void TextBox::setBackColour(colour::ColourValue value)
{
    setPaletteColour(this, QPalette::Base, backgroundColour(value));
    m_backColour = value;
}

void TextBox::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        emit lostFocus();
}

// --- CommandButton ------------------------------------------------------------------------------

CommandButton::CommandButton(QWidget *parent) : QPushButton(parent)
{
    // No default-button look or behaviour: the window is not a dialog.
    setAutoDefault(false);
}

void CommandButton::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && !event->isAutoRepeat()) {
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

// --- Label --------------------------------------------------------------------------------------

Label::Label(QWidget *parent) : LabelBase(parent)
{
    // Centred across, and written from the top down as the design draws captions: a field
    // placed over a caption's lower part leaves the caption in view.
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setFocusPolicy(Qt::NoFocus);
}

void Label::setCaption(const QString &caption)
{
    if (caption != text())
        setText(caption);
}

void Label::paintEvent(QPaintEvent *)
{
    // Drawn as QLabel draws a plain caption, centred across the top, but from a layout made once
    // for the caption and font rather than afresh at every paint: the labels over the window's
    // background are painted whenever the colour changes.
    const QString caption = text();
    if (caption.isEmpty())
        return;
    if (!m_layout || m_layout->text() != caption || m_layout->font() != font()) {
        m_layout.emplace(caption, font(), this);
        QTextOption option(Qt::AlignLeft); // placed below, as QPainter places a centred text
        option.setTextDirection(Qt::LeftToRight);
        option.setWrapMode(QTextOption::ManualWrap);
        option.setFlags(QTextOption::IncludeTrailingSpaces);
        m_layout->setTextOption(option);
        m_layout->setCacheEnabled(true);
        m_layout->beginLayout();
        QTextLine line = m_layout->createLine();
        line.setLineWidth(0x01000000);
        line.setPosition(QPointF(0, 0));
        m_layout->endLayout();
    }
    QPainter painter(this);
    painter.setPen(QPen(palette().brush(foregroundRole()), painter.pen().widthF()));
    const QTextLine line = m_layout->lineAt(0);
    line.draw(&painter, QPointF((width() - line.horizontalAdvance()) / 2, 0));
}

void Label::setBackColour(colour::ColourValue value)
{
    setPaletteColour(this, QPalette::Window, backgroundColour(value));
}

void Label::setBackStyle(BackStyle style)
{
    if (style == m_backStyle)
        return;
    m_backStyle = style;
    setAutoFillBackground(style == Opaque);
    update();
}

// --- Shape --------------------------------------------------------------------------------------

Shape::Shape(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void Shape::setFillColour(colour::ColourValue value)
{
    m_fill = backgroundColour(value);
    update();
}

void Shape::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), m_fill);
}

// --- Image --------------------------------------------------------------------------------------

Image::Image(QWidget *parent) : ImageBase(parent)
{
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void Image::setPicture(const QImage &picture)
{
    m_picture = picture;
    m_scaled = QPixmap();
    update();
}

void Image::paintEvent(QPaintEvent *)
{
    const qreal ratio = devicePixelRatioF();
    const QSize deviceSize = (QSizeF(size()) * ratio).toSize();
    if (m_scaled.size() != deviceSize && !m_picture.isNull()) {
        m_scaled = QPixmap::fromImage(
            m_picture.scaled(deviceSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        m_scaled.setDevicePixelRatio(ratio);
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_scaled);
}

void Image::mouseMoveEvent(QMouseEvent *event)
{
    emit mouseMove(event->buttons(), toTwips(exactPosition(this, event)));
}

// --- PictureBox ---------------------------------------------------------------------------------

PictureBox::PictureBox(QWidget *parent) : PictureBoxBase(parent)
{
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureBox::setBackColour(colour::ColourValue value)
{
    m_background = backgroundColour(value);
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

} // namespace forms
