// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// Texts of a face put together from the glyphs of their characters.
#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QHash>
#include <QRawFont>
#include <QString>
#include <QStringView>
#include <QTextLayout>

#include <optional>

namespace forms {

// Printable ASCII: characters QLineEdit shows as they are (it shows control characters as
// spaces), left to right, and whose ink a Latin face keeps within its lines.
bool printableAscii(QStringView text);

// Lays a text out as QLineEdit lays its text out: one line of unbounded width, trailing spaces
// counted, in `direction`.
void layOutAsLineEdit(QTextLayout &layout, Qt::LayoutDirection direction);

// The key a pair of neighbouring characters is kept under: the first in the high half.
constexpr quint32 pairKey(char16_t first, char16_t second)
{
    return quint32(first) << 16 | second;
}

// What a face lays out for each character met, alone and beside each other: its glyph, its
// advance, and how far the next glyph stands from it. A text that changes at every colour costs
// more to shape afresh than to draw; one of characters met before is put together from their
// glyphs instead, each where its neighbour before it puts it, as one line of the text laid out
// left to right would place them.
class GlyphPairs
{
public:
    struct Composed
    {
        QGlyphRun run;     // the glyphs on the baseline, the first at 0
        qreal width = 0;   // the line's natural width
        qreal advance = 0; // its advance
        qreal ascent = 0;  // and its ascent
    };
    // `text` in `font`, learning the characters it brings; none for an empty text, or where the
    // face shapes its characters otherwise (a ligature, a fallback face, a glyph that is not one
    // glyph or moves with its neighbours), from then on for every text: those are laid out whole.
    std::optional<Composed> compose(const QString &text, const QFont &font);

private:
    bool learn(const QFont &font, const QString &added);

    QRawFont m_font;
    QString m_characters; // met so far
    QHash<char16_t, quint32> m_index;
    QHash<char16_t, qreal> m_width, m_advance; // of each alone
    QHash<quint32, qreal> m_step;              // for each pair of characters
    qreal m_ascent = 0;
    bool m_composable = true;
};

} // namespace forms
