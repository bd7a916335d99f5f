// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

#include "platform/forms/text_box.h"

#include "platform/desktop/clipboard/clipboard_reader.h"
#include "platform/desktop/colours.h"
#include "platform/desktop/desktop_ways.h"
#include "platform/failure/failure.h"
#include "platform/forms/box_on_device.h"
#include "platform/forms/control_support.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleHints>
#include <QStyleOptionFrame>
#include <QValidator>

#include <limits>
#include <optional>
#include <utility>

namespace forms {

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

// How far QLineEdit sets its text line in from either side of the contents.
constexpr int lineEditHorizontalMargin = 2;

// What a screen reader is told of a field: what Qt tells of any line edit, read from the text
// the field shows, whether it draws that text itself or the line edit does.
class TextBoxAccessible final : public QAccessibleWidget,
                                public QAccessibleTextInterface,
                                public QAccessibleEditableTextInterface
{
public:
    explicit TextBoxAccessible(TextBox *box) : QAccessibleWidget(box, QAccessible::EditableText)
    {
        addControllingSignal(QLatin1String("textChanged(const QString&)"));
        addControllingSignal(QLatin1String("returnPressed()"));
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        if (type == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text kind) const override
    {
        QString said = kind == QAccessible::Value ? box()->displayText() : QString();
        if (said.isEmpty())
            said = QAccessibleWidget::text(kind);
        if (said.isEmpty() && kind == QAccessible::Description)
            said = box()->placeholderText();
        return said;
    }

    void setText(QAccessible::Text kind, const QString &text) override
    {
        if (kind != QAccessible::Value) {
            QAccessibleWidget::setText(kind, text);
            return;
        }
        QString taken = text;
        int position = 0;
        if (box()->validator() &&
            box()->validator()->validate(taken, position) != QValidator::Acceptable)
            return;
        box()->setText(taken);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = true;
        if (box()->isReadOnly())
            state.readOnly = true;
        if (box()->echoMode() != QLineEdit::Normal)
            state.passwordEdit = true;
        state.selectableText = true;
        return state;
    }

    // The text.
    void selection(int index, int *start, int *end) const override
    {
        *start = *end = 0;
        if (index != 0)
            return;
        *start = box()->selectionStart();
        *end = *start + int(box()->selectedText().size());
    }
    int selectionCount() const override { return box()->hasSelectedText() ? 1 : 0; }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int index) override
    {
        if (index == 0)
            box()->deselect();
    }
    void setSelection(int index, int start, int end) override
    {
        if (index == 0)
            box()->setSelection(start, end - start);
    }
    int cursorPosition() const override { return box()->cursorPosition(); }
    void setCursorPosition(int position) override { box()->setCursorPosition(position); }
    QString text(int start, int end) const override
    {
        return start > end ? QString() : box()->displayText().mid(start, end - start);
    }
    int characterCount() const override { return int(box()->displayText().size()); }
    QRect characterRect(int offset) const override
    {
        const QString character = text(offset, offset + 1);
        if (character.isEmpty())
            return {};
        const QFontMetrics metrics(box()->font());
        QRect rect(int(box()->cursorToX(offset)), box()->textMargins().top(),
                   metrics.horizontalAdvance(character), metrics.height());
        rect.moveTo(box()->mapToGlobal(rect.topLeft()));
        return rect;
    }
    int offsetAtPoint(const QPoint &point) const override
    {
        return box()->cursorPositionAt(box()->mapFromGlobal(point));
    }
    void scrollToSubstring(int start, int end) override
    {
        box()->setCursorPosition(end);
        box()->setCursorPosition(start);
    }
    QString attributes(int offset, int *start, int *end) const override
    {
        *start = *end = offset; // a field's text has no attributes
        return {};
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int *start,
                             int *end) const override
    {
        return QAccessibleTextInterface::textBeforeOffset(atCaret(offset), boundary, start, end);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int *start,
                            int *end) const override
    {
        return QAccessibleTextInterface::textAfterOffset(atCaret(offset), boundary, start, end);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int *start,
                         int *end) const override
    {
        return QAccessibleTextInterface::textAtOffset(atCaret(offset), boundary, start, end);
    }

    // Editing it.
    void deleteText(int start, int end) override
    {
        box()->setText(box()->text().remove(start, end - start));
    }
    void insertText(int offset, const QString &text) override
    {
        box()->setText(box()->text().insert(offset, text));
    }
    void replaceText(int start, int end, const QString &text) override
    {
        box()->setText(box()->text().replace(start, end - start, text));
    }

private:
    TextBox *box() const { return static_cast<TextBox *>(widget()); }
    // -2 stands for the caret's place.
    int atCaret(int offset) const { return offset == -2 ? cursorPosition() : offset; }
};

QAccessibleInterface *textBoxAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String(TextBox::staticMetaObject.className()) && object->isWidgetType())
        return new TextBoxAccessible(static_cast<TextBox *>(object));
    return nullptr;
}

} // namespace

TextBox::TextBox(QWidget *parent) : TextBoxBase(parent)
{
    [[maybe_unused]] static const bool installed = [] {
        QAccessible::installFactory(&textBoxAccessible);
        return true;
    }();
    setMaxLength(longestText);
    // Without a frame, the only kind the window has, the field fills every pixel with its
    // background, so nothing under it needs painting when it changes: the captions whose lower
    // parts it covers stay as they are.
    setFrame(false);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The forms runtime's text boxes take no drops unless told to, and the design tells them
    // nothing; Qt's line edit takes them, and fetches what is dropped while the window waits.
    setAcceptDrops(false);
    connect(this, &QLineEdit::textChanged, this, [this] {
        // Every way of changing the text hands a drawn one to the line edit first; should one
        // not, the line edit's text is the one shown from then on.
        if (m_drawn) {
            m_drawn.reset();
            choosePainter();
            if (std::exchange(m_fontPending, false)) {
                QEvent fontChange(QEvent::FontChange);
                QLineEdit::changeEvent(&fontChange);
            }
            update();
        }
        fitText();
        emit change();
    });
    m_face = FaceMeasures::of(window(), font());
    fitTextMargins();
}

void TextBox::keyPressEvent(QKeyEvent *event)
{
    takeOver();
    if (event->matches(QKeySequence::Paste)) {
        pasteFrom(QClipboard::Clipboard);
        event->accept();
        return;
    }
    TextBoxBase::keyPressEvent(event);
}

void TextBox::inputMethodEvent(QInputMethodEvent *event)
{
    takeOver();
    QLineEdit::inputMethodEvent(event);
}

void TextBox::mousePressEvent(QMouseEvent *event)
{
    takeOver();
    TextBoxBase::mousePressEvent(event);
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
    takeOver();
    event->accept();
    if (showOwnEditMenu(*event))
        return;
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
            &TextBox::undo);
        undoAction->setEnabled(isUndoAvailable());
        QAction *redoAction = menu->addAction(
            icon("edit-redo"), withShortcut(QLineEdit::tr("&Redo"), QKeySequence::Redo), this,
            &TextBox::redo);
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
        menu->addAction(icon("edit-delete"), QLineEdit::tr("Delete"), this, &TextBox::del)
            ->setEnabled(!text().isEmpty() && hasSelectedText());
    }
    menu->addSeparator();
    menu->addAction(icon("edit-select-all"),
                    withShortcut(QLineEdit::tr("Select All"), QKeySequence::SelectAll), this,
                    &TextBox::selectAll)
        ->setEnabled(!text().isEmpty() && selectedText().size() != text().size());
    menu->popup(event->globalPos());
}

bool TextBox::showOwnEditMenu(const QContextMenuEvent &event)
{
    const desktop::EditState state{isReadOnly(), isUndoAvailable(),
                                   hasSelectedText() && echoMode() == Normal,
                                   selectedText().size() == text().size()};
    std::optional<QPoint> place; // where the click was
    if (event.reason() != QContextMenuEvent::Mouse) {
        // The menu key opens it in the middle of the field, as on an edit control.
        const QRect shown =
            BoxOnDevice{devicePixelRatioF(), mapTo(window(), QPoint()), size()}.shownDeviceRect();
        place = QPoint(shown.left() + shown.width() / 2, shown.top() + shown.height() / 2);
    }
    const std::optional<desktop::EditCommand> chosen =
        desktop::trackOwnEditMenu(window()->winId(), place, state);
    if (!chosen)
        return false;
    switch (*chosen) {
    case desktop::EditCommand::Undo:
        undo();
        break;
    case desktop::EditCommand::Cut:
        cut();
        break;
    case desktop::EditCommand::Copy:
        copy();
        break;
    case desktop::EditCommand::Paste:
        pasteFrom(QClipboard::Clipboard);
        break;
    case desktop::EditCommand::Delete:
        del();
        break;
    case desktop::EditCommand::SelectAll:
        selectAll();
        break;
    case desktop::EditCommand::None:
        break;
    }
    return true;
}

void TextBox::setRefused(const QString &why)
{
    // Qt 6.4's screen-reader bridge has no invalid-entry state: the refusal is said by the
    // field's description, which screen readers read with the field and hear change.
    if (accessibleDescription() != why)
        setAccessibleDescription(why);
}

void TextBox::pasteFrom(QClipboard::Mode mode)
{
    if (isReadOnly())
        return;
    if (!m_clipboard) {
        m_clipboard = new desktop::ClipboardTextReader(longestText, this);
        // The text comes from another program: one that cannot be put in is dropped.
        connect(m_clipboard, &desktop::ClipboardTextReader::finished, this,
                [this](const QString &text, QClipboard::Mode mode) {
                    failure::attempt([&] { pasted(text, mode); }, "a pasted text");
                });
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
    const QEvent::Type type = event->type();
    if (m_drawn && type == QEvent::FontChange) {
        // The drawn text is laid out afresh here; the line edit's is laid out in the new font
        // when it takes the text. Every fitted stretch would lay out its old text again.
        m_fontPending = true;
        QWidget::changeEvent(event);
    } else {
        if (type == QEvent::StyleChange || type == QEvent::LayoutDirectionChange)
            takeOver();
        QLineEdit::changeEvent(event);
    }
    if (type == QEvent::ParentChange) // shared with the fields of its window
        m_face = FaceMeasures::of(window(), font());
    if (type == QEvent::FontChange) {
        if (!m_fitting) // another face or size
            m_face = FaceMeasures::of(window(), font());
        fitTextMargins();
        if (!m_fitting) {
            fitText();
            if (m_drawn && !layOutDrawn())
                takeOver();
        }
    }
    // A new font, palette or state is painted by Qt only where Qt paints the field.
    if (paintedByForm(this))
        repaintOnForm(this);
}

void TextBox::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    fitText();
    if (m_drawn && !layOutDrawn())
        takeOver();
}

void TextBox::fitTextMargins()
{
    // A notation as wide as the field would be scrolled off by a few pixels although every
    // glyph of it fits. Widening the text line by QLineEdit's allowance, evenly on both sides,
    // keeps every text that fits the field centred and whole.
    // QLineEdit places a centred text up to a pixel and a half left of the middle; the text line
    // is moved right by a pixel to make up for it.
    // Kept for each stretch the text is fitted in: the font's bearings are worked out afresh
    // for every new font.
    const int stretch = font().stretch();
    auto each = m_face->widening.find(stretch);
    if (each == m_face->widening.end())
        each = m_face->widening.insert(stretch, widening(QFontMetrics(font())));
    const QMargins margins(-*each + 1, 0, -*each - 1, 0);
    if (textMargins() != margins) // the line edit asks for a new layout at every call
        setTextMargins(margins);
}

void TextBox::setShrinkToFit(bool on)
{
    m_shrinkToFit = on;
    fitText();
    if (m_drawn && !layOutDrawn())
        takeOver();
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
    FaceMeasures::Widths &known = m_face->widths;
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
    std::optional<QChar> previous;
    for (const QChar c : shown) {
        if (!printableAscii(c)) // anything else is laid out whole
            return {measured().horizontalAdvance(shown), overhangs(shown.front(), shown.back())};
        qreal &advance = known.advances[printableAsciiIndex(c)];
        if (qIsNaN(advance))
            advance = measured().horizontalAdvance(QString(c));
        total += advance;
        if (previous) {
            if (known.kerning.empty())
                known.kerning.assign(printableAsciiCount * printableAsciiCount,
                                     std::numeric_limits<qreal>::quiet_NaN());
            qreal &kerning = known.kerning[printableAsciiIndex(*previous) * printableAsciiCount +
                                           printableAsciiIndex(c)];
            if (qIsNaN(kerning))
                kerning = measured().horizontalAdvance(QString(*previous) + c) -
                          known.advances[printableAsciiIndex(*previous)] - advance;
            total += kerning;
        }
        previous = c;
    }
    const auto bearing = [&](FaceMeasures::PerCharacter &kept, QChar c, bool left) {
        qreal &found = kept[printableAsciiIndex(c)];
        if (qIsNaN(found))
            found = left ? measured().leftBearing(c) : measured().rightBearing(c);
        return qMax<qreal>(0, -found);
    };
    return {total, qMax(bearing(known.leftBearings, shown.front(), true),
                        bearing(known.rightBearings, shown.back(), false))};
}

void TextBox::replaceText(const QString &text)
{
    if (this->text() == text)
        return;
    if (!drawsAsTheLineEdit(text)) {
        takeOver();
        QLineEdit::setText(text);
        return;
    }
    if (!m_drawn)
        m_drawn = std::make_unique<Drawn>();
    m_drawn->text = text;
    fitText();
    if (!layOutDrawn())
        takeOver();
    choosePainter();
    repaintOnForm(this);
    emit change();
}

bool TextBox::drawsAsTheLineEdit(const QString &text) const
{
    // Not while the user works in the field or a selection is shown in it, nor while a screen
    // reader hears of every change as the line edit tells it; only in a field that centres its
    // text, as the window's fields do; and only a text the line edit shows as it is, with
    // nothing in its place when it is empty.
    const Qt::Alignment aligned = alignment();
    const bool centred = (aligned & Qt::AlignHorizontal_Mask) == Qt::AlignHCenter &&
                         !(aligned & (Qt::AlignTop | Qt::AlignBottom | Qt::AlignBaseline));
    return centred && !hasFocus() && !QLineEdit::hasSelectedText() && !QAccessible::isActive() &&
           echoMode() == Normal && inputMask().isEmpty() && text.size() <= longestFitted &&
           printableAscii(text) && (!text.isEmpty() || placeholderText().isEmpty());
}

bool TextBox::layOutDrawn()
{
    m_drawn->layout.reset();
    if (!composeDrawn()) {
        m_drawn->composed.reset();
        const QTextLine line = drawnLayout().lineAt(0);
        m_drawn->width = line.naturalTextWidth();
        m_drawn->ascent = line.ascent();
    }
    m_drawn->lineHeight = lineHeight(m_drawn->text);
    m_drawn->placedIn.reset();
    return placedDrawn(nullptr).has_value();
}

const std::optional<TextBox::Placement> &TextBox::placedDrawn(const QStyleOptionFrame *panel) const
{
    // Worked out once for each text, and again when the field's size or margins change under it.
    Drawn &drawn = *m_drawn;
    const std::pair placedIn(size(), textMargins());
    if (drawn.placedIn != placedIn) {
        drawn.place = placeDrawn(panel);
        drawn.placedIn = placedIn;
    }
    return drawn.place;
}

const QTextLayout &TextBox::drawnLayout() const
{
    if (!m_drawn->layout) {
        QTextLayout &layout = m_drawn->layout.emplace();
        layout.setFont(font());
        layout.setText(m_drawn->text);
        layOutAsLineEdit(layout, layoutDirection());
    }
    return *m_drawn->layout;
}

bool TextBox::composeDrawn()
{
    // A notation changes with every colour; within a stretch of the face, a text of plain Latin
    // characters, left to right, is put together from its characters' glyphs.
    if (layoutDirection() != Qt::LeftToRight)
        return false;
    std::optional<GlyphPairs::Composed> composed =
        m_face->glyphs[font().stretch()].compose(m_drawn->text, font());
    if (!composed)
        return false;
    m_drawn->composed = std::move(composed->run);
    m_drawn->width = composed->width;
    m_drawn->ascent = composed->ascent;
    return true;
}

int TextBox::lineHeight(const QString &text) const
{
    // QLineEdit centres a line as tall as the font, or as the text's ink where that reaches
    // beyond. Measuring the ink of every new text would cost as much as laying it out; the ink of
    // a text of printable ASCII reaches no farther than that of all its characters together,
    // measured for the characters met so far in the stretch and again when a new one comes.
    if (text.isEmpty())
        return fontMetrics().height();
    FaceMeasures::LineMetrics &measured = lineMetrics();
    if (measured.inside) {
        bool added = false;
        for (const QChar c : text) {
            const std::size_t index = printableAsciiIndex(c);
            added = added || !measured.characters.test(index);
            measured.characters.set(index);
        }
        if (added) {
            QString met;
            for (std::size_t index = 0; index < measured.characters.size(); ++index) {
                if (measured.characters.test(index))
                    met += QChar(char16_t(0x20 + index));
            }
            measured.inside = fontMetrics().boundingRect(met).height() <= measured.height;
        }
        if (measured.inside)
            return measured.height;
    }
    return qMax(fontMetrics().boundingRect(text).height(), measured.height);
}

FaceMeasures::LineMetrics &TextBox::lineMetrics() const
{
    FaceMeasures::LineMetrics &measured = m_face->lines[font().stretch()];
    if (measured.height < 0) {
        const QFontMetrics metrics = fontMetrics();
        measured.height = metrics.height();
        measured.ascent = metrics.ascent();
        measured.minLeftBearing = metrics.minLeftBearing();
        measured.minRightBearing = metrics.minRightBearing();
    }
    return measured;
}

QRect TextBox::textContents(const QStyleOptionFrame *panel) const
{
    // Where QLineEdit lays its text out: the style's contents of the field, as it finds them
    // for the field's size, frame and direction, less the text margins.
    const ContentsFor now{size(), textMargins(), style(), layoutDirection(), hasFrame()};
    if (now != m_contentsFor) {
        QStyleOptionFrame own;
        if (!panel) {
            initStyleOption(&own);
            panel = &own;
        }
        m_contents = style()
                         ->subElementRect(QStyle::SE_LineEditContents, panel, this)
                         .marginsRemoved(textMargins());
        m_contentsFor = now;
    }
    return m_contents;
}

std::optional<TextBox::Placement> TextBox::placeDrawn(const QStyleOptionFrame *panel) const
{
    // Where QLineEdit places a centred text that fits, as it works it out at every paint: a line
    // of the text's height centred in the contents, the text centred in it at a whole pixel;
    // no text that does not fit with room for the font's widest overhangs, which it scrolls.
    const QRect contents = textContents(panel);
    const FaceMeasures::LineMetrics &metrics = lineMetrics();
    const int height = m_drawn->lineHeight;
    const QRect line(contents.x() + lineEditHorizontalMargin,
                     contents.y() + (contents.height() - height + 1) / 2,
                     contents.width() - 2 * lineEditHorizontalMargin, height);
    const int used = qRound(m_drawn->width) + 1;
    if (qMax(0, -metrics.minLeftBearing) + used + qMax(0, -metrics.minRightBearing) > line.width())
        return std::nullopt;
    const int indent = (used - line.width()) / 2;
    return Placement{contents,
                     line.topLeft() - QPoint(indent, qRound(m_drawn->ascent) - metrics.ascent)};
}

void TextBox::paintEvent(QPaintEvent *event)
{
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    const std::optional<Placement> place = m_drawn ? placedDrawn(&panel) : std::nullopt;
    if (!place) {
        takeOver(TakeOver::InThePaint);
        QLineEdit::paintEvent(event);
        return;
    }
    QPainter painter(this);
    paintDrawn(painter, panel, *place);
}

void TextBox::paintWindowless(QPainter &painter) const
{
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    const std::optional<Placement> place = m_drawn ? placedDrawn(&panel) : std::nullopt;
    if (place) {
        paintDrawn(painter, panel, *place);
        return;
    }
    // A text that cannot be drawn is taken over as soon as it comes; should one be met here, the
    // line edit takes it over and paints it right after.
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
    auto *field = const_cast<TextBox *>(this);
    QMetaObject::invokeMethod(
        field, [field] { field->takeOver(); }, Qt::QueuedConnection);
}

bool TextBox::panelIsFill(const QStyleOptionFrame &panel, qreal ratio) const
{
    // A field without a frame has its background filled by the style; drawn as a plain fill it
    // costs half as much. Found once for each style, size, state and background, by the panel
    // drawn both ways over two backgrounds.
    const PanelFor now{style(), panel.rect.size(), ratio, panel.state,
                       panel.palette.brush(QPalette::Base).color().rgba()};
    if (now != m_panelFor) {
        m_panelFor = now;
        m_panelIsFill = panel.palette.brush(QPalette::Base).style() == Qt::SolidPattern;
        const QSize device = (QSizeF(panel.rect.size()) * ratio).toSize();
        for (const QRgb under : {0xFF000000u, 0xFFFFFFFFu}) {
            if (!m_panelIsFill)
                break;
            const auto drawn = [&](bool byStyle) {
                QImage image(device, QImage::Format_ARGB32_Premultiplied);
                image.setDevicePixelRatio(ratio);
                image.fill(under);
                QPainter painter(&image);
                painter.translate(-panel.rect.topLeft());
                if (byStyle)
                    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
                else
                    painter.fillRect(panel.rect, panel.palette.brush(QPalette::Base));
                return image;
            };
            m_panelIsFill = drawn(true) == drawn(false);
        }
    }
    return m_panelIsFill;
}

void TextBox::paintDrawn(QPainter &painter, const QStyleOptionFrame &panel,
                         const Placement &place) const
{
    // As QLineEdit paints a text without caret or selection.
    if (panelIsFill(panel, painter.device()->devicePixelRatioF()))
        painter.fillRect(panel.rect, panel.palette.brush(QPalette::Base));
    else
        style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
    painter.setClipRect(place.clip, Qt::IntersectClip);
    painter.setPen(palette().text().color());
    if (m_drawn->composed)
        painter.drawGlyphRun(place.topLeft + QPointF(0, m_drawn->ascent), *m_drawn->composed);
    else
        drawnLayout().draw(&painter, place.topLeft, {}, place.clip);
}

void TextBox::takeOver(TakeOver when)
{
    if (!m_drawn)
        return;
    const QString shown = std::move(m_drawn->text);
    m_drawn.reset();
    choosePainter();
    {
        // The text it takes is the one shown: nothing changed.
        const QSignalBlocker quiet(this);
        if (std::exchange(m_fontPending, false)) {
            QEvent fontChange(QEvent::FontChange);
            QLineEdit::changeEvent(&fontChange);
        }
        QLineEdit::setText(shown);
    }
    // QLineEdit works out where its text stands only as it paints it; until it has, it would
    // place a caret from a click, or say where a character is, by where its last text stood.
    if (when == TakeOver::Now) {
        QImage scratch(1, 1, QImage::Format_RGB32);
        render(&scratch, {}, QRegion(0, 0, 1, 1), {});
    }
}

int TextBox::cursorPositionAt(const QPoint &place)
{
    takeOver();
    return QLineEdit::cursorPositionAt(place);
}

qreal TextBox::cursorToX(int offset) const
{
    if (m_drawn)
        return drawnLayout().lineAt(0).cursorToX(offset);
    QTextLayout layout;
    layout.setFont(font());
    layout.setText(QLineEdit::displayText());
    layOutAsLineEdit(layout, layoutDirection());
    return layout.lineAt(0).cursorToX(offset);
}

// The line edit's own operations, each on the text shown.
void TextBox::setText(const QString &text)
{
    takeOver();
    QLineEdit::setText(text);
}
void TextBox::clear()
{
    takeOver();
    QLineEdit::clear();
}
void TextBox::insert(const QString &text)
{
    takeOver();
    QLineEdit::insert(text);
}
void TextBox::selectAll()
{
    takeOver();
    QLineEdit::selectAll();
}
void TextBox::setSelection(int start, int length)
{
    takeOver();
    QLineEdit::setSelection(start, length);
}
void TextBox::setCursorPosition(int position)
{
    takeOver();
    QLineEdit::setCursorPosition(position);
}
void TextBox::home(bool mark)
{
    takeOver();
    QLineEdit::home(mark);
}
void TextBox::end(bool mark)
{
    takeOver();
    QLineEdit::end(mark);
}
void TextBox::cursorForward(bool mark, int steps)
{
    takeOver();
    QLineEdit::cursorForward(mark, steps);
}
void TextBox::cursorBackward(bool mark, int steps)
{
    takeOver();
    QLineEdit::cursorBackward(mark, steps);
}
void TextBox::cursorWordForward(bool mark)
{
    takeOver();
    QLineEdit::cursorWordForward(mark);
}
void TextBox::cursorWordBackward(bool mark)
{
    takeOver();
    QLineEdit::cursorWordBackward(mark);
}
void TextBox::backspace()
{
    takeOver();
    QLineEdit::backspace();
}
void TextBox::del()
{
    takeOver();
    QLineEdit::del();
}
void TextBox::undo()
{
    takeOver();
    QLineEdit::undo();
}
void TextBox::redo()
{
    takeOver();
    QLineEdit::redo();
}
void TextBox::paste()
{
    takeOver();
    QLineEdit::paste();
}
QMenu *TextBox::createStandardContextMenu()
{
    takeOver();
    return QLineEdit::createStandardContextMenu();
}

void TextBox::setBackColour(colour::ColourValue value)
{
    setPaletteColour(this, QPalette::Base, desktop::backgroundColour(value));
    m_backColour = value;
}

void TextBox::focusInEvent(QFocusEvent *event)
{
    takeOver();
    QLineEdit::focusInEvent(event);
}

void TextBox::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        emit lostFocus();
}

} // namespace forms
