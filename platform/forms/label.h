// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// A caption or badge of the window.
#pragma once

#include "colour/colour.h"
#include "platform/forms/caption_layers.h"
#include "platform/forms/clickable.h"
#include "platform/forms/glyph_pairs.h"
#include "platform/forms/windowless.h"

#include <QLabel>
#include <QTextLayout>

#include <optional>

namespace forms {

class Label;
using LabelBase = Clickable<Label, QLabel>;

// A label with an opaque or transparent background, windowless: the form paints it. Labels
// never take the focus.
class Label final : public LabelBase, public Windowless
{
    Q_OBJECT

public:
    enum BackStyle
    {
        Transparent = 0,
        Opaque = 1
    };

    explicit Label(QWidget *parent);

    // Sets the caption, and does nothing when the label already shows it.
    void setCaption(const QString &caption);

    void setBackColour(colour::ColourValue value);
    void setBackStyle(BackStyle style);
    BackStyle backStyle() const { return m_backStyle; }

    void paintWindowless(QPainter &painter) const override;
    bool coversItself() const override { return m_backStyle == Opaque; }

signals:
    void click();

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    BackStyle m_backStyle = Transparent;
    // The caption shown, put together from its characters' glyphs or, where it cannot be,
    // laid out; kept from paint to paint.
    mutable QString m_shown;
    mutable QFont m_shownFont;
    mutable std::optional<GlyphPairs::Composed> m_composed;
    mutable std::optional<QTextLayout> m_layout;
    mutable GlyphPairs m_glyphs;    // in the font shown
    mutable CaptionLayers m_layers; // a laid-out caption rendered, over a changing background
};

} // namespace forms
