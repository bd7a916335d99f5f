// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// A text field of the window: the notations and the entries.
#pragma once

#include "colour/colour.h"
#include "platform/forms/clickable.h"
#include "platform/forms/face_measures.h"
#include "platform/forms/windowless.h"

#include <QClipboard>
#include <QGlyphRun>
#include <QLineEdit>
#include <QStyle>
#include <QTextLayout>

#include <memory>
#include <optional>
#include <tuple>

class QStyleOptionFrame;

namespace desktop {
class ClipboardTextReader;
}

namespace forms {

class TextBox;
using TextBoxBase = Clickable<TextBox, QLineEdit>;

// A single-line text field without a border, with a background colour value.
//
// A field the window fills (a notation) changes its text with every colour. Until the user
// takes it up it draws that text itself, laid out once, pixel for pixel as the line edit draws
// it, and the line edit is given the text only when it is needed: when the field takes the
// focus, when it is edited or read through the line edit's own operations below, or when a
// text would not be drawn the same (one that scrolls, or that the line edit would show
// otherwise). While a screen reader listens, the line edit is given every text at once, so that
// it hears each change as from any line edit. On a form, a field that draws its text itself is
// painted by the form with the windowless controls, over them, as Qt has nothing to add to it.
class TextBox final : public TextBoxBase, public Windowless
{
    Q_OBJECT

public:
    // The most characters a field holds; a longer paste is cut there. Qt lays a field's text out
    // as one line and goes over all of it whenever it changes and at every caret blink and
    // repaint, at a cost that depends on the scripts and fonts it holds: 8,192 characters of
    // any mix lay out in a few tens of milliseconds, 131,072 of mixed scripts take up to half a
    // second each time.
    static constexpr int longestText = 8 * 1024;

    explicit TextBox(QWidget *parent);

    // Shows `text`, leaving caret, selection and undo history alone when the field already
    // shows it, so that a refresh with an unchanged colour does no work and no repaint.
    void replaceText(const QString &text);

    // The line edit's reading and editing of its text, on the text the field shows: a field
    // that draws its text itself gives it to the line edit before it is edited.
    QString text() const { return m_drawn ? m_drawn->text : QLineEdit::text(); }
    QString displayText() const { return m_drawn ? m_drawn->text : QLineEdit::displayText(); }
    int cursorPosition() const
    {
        return m_drawn ? int(m_drawn->text.size()) : QLineEdit::cursorPosition();
    }
    int cursorPositionAt(const QPoint &place);
    bool isModified() const { return !m_drawn && QLineEdit::isModified(); }
    bool isUndoAvailable() const { return !m_drawn && QLineEdit::isUndoAvailable(); }
    bool isRedoAvailable() const { return !m_drawn && QLineEdit::isRedoAvailable(); }
    void setText(const QString &text);
    void clear();
    void insert(const QString &text);
    void selectAll();
    void setSelection(int start, int length);
    void setCursorPosition(int position);
    void home(bool mark);
    void end(bool mark);
    void cursorForward(bool mark, int steps = 1);
    void cursorBackward(bool mark, int steps = 1);
    void cursorWordForward(bool mark);
    void cursorWordBackward(bool mark);
    void backspace();
    void del();
    void undo();
    void redo();
    void paste();
    QMenu *createStandardContextMenu();
    // The left edge of the caret before `offset`, from the start of the text line.
    qreal cursorToX(int offset) const;

    // Fails for a value no background takes.
    void setBackColour(colour::ColourValue value);

    // Marks the text as one the window does not take, for screen readers (its description says
    // `why`), or as taken again (`why` empty).
    void setRefused(const QString &why);
    colour::ColourValue backColour() const { return m_backColour; }

    // A text wider than the field is shown whole in the same face, condensed as far as it needs
    // (down to three quarters of its width; a longer text scrolls).
    void setShrinkToFit(bool on);

    // The field drawing its text itself, as the form paints it.
    void paintWindowless(QPainter &painter) const override;
    bool coversItself() const override { return true; }
    bool hasWindow() const override { return true; }
    bool paintsWithin() const override { return true; }

signals:
    // After every change of the text, typed, pasted, deleted or set.
    void change();
    void click();
    // The focus moved to another control of the window; switching to another program or
    // opening the field's own context menu is not leaving it.
    void lostFocus();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    // The field's edit menu: Windows' own on Windows, the line edit's elsewhere.
    void contextMenuEvent(QContextMenuEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // The desktop's own edit menu (Windows'); false where there is none, for the line edit's.
    bool showOwnEditMenu(const QContextMenuEvent &event);
    // Where the line edit draws a laid-out text, with the rectangle it clips it to.
    struct Placement
    {
        QRect clip;
        QPoint topLeft;
    };
    // The text the field draws itself, laid out as the line edit lays its text out.
    struct Drawn
    {
        QString text;
        // The text's glyphs put together from those of its characters, or where they cannot
        // be, the text laid out whole; laid out too where a place in it is asked for.
        std::optional<QGlyphRun> composed;
        mutable std::optional<QTextLayout> layout;
        qreal width = 0;  // the laid-out line's natural width
        qreal ascent = 0; // and its ascent
        int lineHeight = 0;
        // Where it is drawn (none where the line edit would scroll it), and the field's size and
        // text margins that was worked out for (none before it is).
        mutable std::optional<Placement> place;
        mutable std::optional<std::pair<QSize, QMargins>> placedIn;
    };
    bool composeDrawn();
    const QTextLayout &drawnLayout() const;
    bool drawsAsTheLineEdit(const QString &text) const;
    bool layOutDrawn();
    // Where the line edit would draw the laid-out text; nothing when the text does not fit the
    // field and the line edit would scroll it.
    // `panel` is the field's as the line edit paints it, where there is one at hand.
    std::optional<Placement> placeDrawn(const QStyleOptionFrame *panel) const;
    const std::optional<Placement> &placedDrawn(const QStyleOptionFrame *panel) const;
    // The rectangle the line edit lays its text out in.
    QRect textContents(const QStyleOptionFrame *panel) const;
    // The font's line metrics at the field's stretch, measured once for the face.
    FaceMeasures::LineMetrics &lineMetrics() const;
    // The height the line edit centres a text line of: the font's, or the text's ink where
    // that is taller.
    int lineHeight(const QString &text) const;
    // Gives the drawn text to the line edit, which shows it from now on; in the paint, the
    // line edit's own paint follows at once.
    enum class TakeOver
    {
        Now,
        InThePaint
    };
    void takeOver(TakeOver when = TakeOver::Now);
    // On a form, the form paints the field while it draws its text itself, Qt otherwise.
    void choosePainter() { paintByForm(this, m_drawn != nullptr); }
    // Whether the style draws the panel as a plain fill of the field's background.
    bool panelIsFill(const QStyleOptionFrame &panel, qreal ratio) const;
    // Paints the drawn text's panel and text, placed at `place`, on `painter`.
    void paintDrawn(QPainter &painter, const QStyleOptionFrame &panel,
                    const Placement &place) const;

    // Every way text is pasted in (the paste keys, the context menu, the middle button) reads
    // it without waiting for the program that holds it: the text goes in once it has come, cut
    // to the room left, or nothing goes in when it does not come in time.
    void pasteFrom(QClipboard::Mode mode);
    void pasted(const QString &text, QClipboard::Mode mode);

    void fitTextMargins();
    void fitText();
    // The width of `shown` in the field's face unstretched, and how far the ink of its first
    // or last glyph reaches beyond it on either side, the farther of the two.
    struct Extent
    {
        qreal advance = 0;
        qreal overhang = 0;
    };
    Extent naturalExtent(const QString &shown);

    desktop::ClipboardTextReader *m_clipboard = nullptr; // made for the first paste
    colour::ColourValue m_backColour = 0;
    bool m_shrinkToFit = false;
    bool m_fitting = false;
    std::unique_ptr<Drawn> m_drawn;       // none: the line edit shows its own text
    bool m_fontPending = false;           // a new font the line edit has not laid its text out in
    std::shared_ptr<FaceMeasures> m_face; // what the window's fields learnt of the face
    // The text's rectangle, and the size, margins, style, direction and frame it was found for.
    using ContentsFor = std::tuple<QSize, QMargins, const QStyle *, Qt::LayoutDirection, bool>;
    mutable ContentsFor m_contentsFor;
    mutable QRect m_contents;
    // Whether the panel is a plain fill, and what for.
    using PanelFor = std::tuple<const QStyle *, QSize, qreal, QStyle::State, QRgb>;
    mutable PanelFor m_panelFor;
    mutable bool m_panelIsFill = false;
};

} // namespace forms
