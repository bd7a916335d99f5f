// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

#include "platform/forms/text_box.h"

#include "platform/desktop/clipboard/clipboard_reader.h"
#include "platform/desktop/colours.h"
#include "platform/failure/failure.h"
#include "platform/forms/control_support.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <QResizeEvent>
#include <QStyleHints>

#include <optional>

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

} // namespace

TextBox::TextBox(QWidget *parent) : TextBoxBase(parent)
{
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
    setPaletteColour(this, QPalette::Base, desktop::backgroundColour(value));
    m_backColour = value;
}

void TextBox::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        emit lostFocus();
}

} // namespace forms
