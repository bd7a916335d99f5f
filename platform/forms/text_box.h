// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// A text field of the window: the notations and the entries.
#pragma once

#include "colour/colour.h"
#include "platform/forms/clickable.h"

#include <QClipboard>
#include <QHash>
#include <QLineEdit>

namespace desktop {
class ClipboardTextReader;
}

namespace forms {

class TextBox;
using TextBoxBase = Clickable<TextBox, QLineEdit>;

// A single-line text field without a border, with a background colour value.
class TextBox final : public TextBoxBase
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

    // Fails for a value no background takes.
    void setBackColour(colour::ColourValue value);

    // Marks the text as one the window does not take, for screen readers (its description says
    // `why`), or as taken again (`why` empty).
    void setRefused(const QString &why);
    colour::ColourValue backColour() const { return m_backColour; }

    // A text wider than the field is shown whole in the same face, condensed as far as it needs
    // (down to three quarters of its width; a longer text scrolls).
    void setShrinkToFit(bool on);

signals:
    // After every change of the text, typed, pasted, deleted or set.
    void change();
    void click();
    // The focus moved to another control of the window; switching to another program or
    // opening the field's own context menu is not leaving it.
    void lostFocus();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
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
    // Widths and bearings of characters and the kerning between pairs of them, in the face
    // unstretched.
    struct Widths
    {
        QHash<char16_t, qreal> advances;
        QHash<quint32, qreal> kerning;
        QHash<char16_t, qreal> leftBearings, rightBearings;
    } m_widths;
};

} // namespace forms
