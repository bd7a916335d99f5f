// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// Texts of a face put together from the glyphs of their characters.
#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QRawFont>
#include <QString>
#include <QStringView>
#include <QTextLayout>

#include <array>
#include <cstddef>
#include <optional>

namespace forms {

// Printable ASCII: characters QLineEdit shows as they are (it shows control characters as
// spaces), left to right, and whose ink a Latin face keeps within its lines.
constexpr bool printableAscii(QChar c)
{
    return c.unicode() >= 0x20 && c.unicode() <= 0x7E;
}
bool printableAscii(QStringView text);
// How many printable ASCII characters there are, and where one stands among them, for what is
// kept of each.
inline constexpr std::size_t printableAsciiCount = 0x7F - 0x20;
constexpr std::size_t printableAsciiIndex(QChar c)
{
    return std::size_t(c.unicode() - 0x20u);
}

// Lays a text out as QLineEdit lays its text out: one line of unbounded width, trailing spaces
// counted, in `direction`.
void layOutAsLineEdit(QTextLayout &layout, Qt::LayoutDirection direction);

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
    // `text` in `font`, learning the characters it brings; none for an empty text, one of other
    // than printable ASCII, or where the face shapes its characters otherwise (a ligature, a
    // fallback face, a glyph that is not one glyph or moves with its neighbours), from then on
    // for every text: those are laid out whole.
    std::optional<Composed> compose(const QString &text, const QFont &font);

private:
    bool learn(const QFont &font, const QString &added);
    // Where a printable ASCII character's glyph is kept; none for one not met.
    int slotOf(QChar c) const { return m_slot[printableAsciiIndex(c)]; }

    struct Glyph
    {
        quint32 index = 0;
        // The character laid out alone, measured for one that begins or ends a text: the natural
        // width and the advance of its line.
        bool alone = false;
        qreal width = 0;
        qreal advance = 0;
    };
    // The glyph in `slot`, laid out alone if it has not been; none where alone it is not the
    // glyph it is beside others, or not at the line's start.
    const Glyph *alone(int slot, const QFont &font);
    QRawFont m_font;
    QString m_characters;                                // met so far, each in its slot
    std::array<qint8, printableAsciiCount> m_slot = [] { // of each printable ASCII character, or -1
        std::array<qint8, printableAsciiCount> none;
        none.fill(-1);
        return none;
    }();
    QList<Glyph> m_glyphs; // in each slot
    // How far the glyph in one slot puts the next in another, for every pair of characters met:
    // a square of the slots, row by row.
    QList<qreal> m_steps;
    qreal m_ascent = 0;
    bool m_composable = true;
};

} // namespace forms
