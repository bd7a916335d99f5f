// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

#include "platform/forms/glyph_pairs.h"

#include <QList>
#include <QPointF>
#include <QTextOption>

#include <algorithm>

namespace forms {
namespace {

// A text laid out as one line of unbounded width, left to right, trailing spaces counted: a
// glyph for each character in one face, or none.
struct LaidOut
{
    std::optional<QGlyphRun> run;
    qreal width = 0;   // natural: the ink of the last glyph may reach beyond its advance
    qreal advance = 0; // to where a line after it would begin
    qreal ascent = 0;
};

LaidOut laidOut(const QString &text, const QFont &font)
{
    QTextLayout layout(text, font);
    layOutAsLineEdit(layout, Qt::LeftToRight);
    const QList<QGlyphRun> runs = layout.glyphRuns();
    const QTextLine line = layout.lineAt(0);
    const bool whole = runs.size() == 1 && runs.front().glyphIndexes().size() == text.size();
    return {whole ? std::optional<QGlyphRun>(runs.front()) : std::nullopt, line.naturalTextWidth(),
            line.horizontalAdvance(), line.ascent()};
}

} // namespace

void layOutAsLineEdit(QTextLayout &layout, Qt::LayoutDirection direction)
{
    QTextOption option = layout.textOption();
    option.setTextDirection(direction);
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
}

bool printableAscii(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return printableAscii(c); });
}

std::optional<GlyphPairs::Composed> GlyphPairs::compose(const QString &text, const QFont &font)
{
    if (text.isEmpty() || !m_composable || !printableAscii(text))
        return std::nullopt;
    QString added;
    for (const QChar c : text) {
        if (slotOf(c) < 0 && !added.contains(c))
            added += c;
    }
    if (!added.isEmpty() && !learn(font, added)) {
        m_composable = false;
        return std::nullopt;
    }
    // The first glyph stands at the line's start, and the last ends the line, as each does alone.
    const Glyph *first = alone(slotOf(text.front()), font);
    const Glyph *last = alone(slotOf(text.back()), font);
    if (!first || !last) {
        m_composable = false;
        return std::nullopt;
    }
    const qsizetype known = m_characters.size();
    QList<quint32> indexes(text.size());
    QList<QPointF> positions(text.size());
    qreal x = 0;
    int previous = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int slot = slotOf(text.at(i));
        if (previous >= 0)
            x += m_steps.at(previous * known + slot);
        indexes[i] = m_glyphs.at(slot).index;
        positions[i] = QPointF(x, 0);
        previous = slot;
    }
    Composed composed;
    composed.run.setRawFont(m_font);
    composed.run.setGlyphIndexes(indexes);
    composed.run.setPositions(positions);
    composed.width = x + last->width;
    composed.advance = x + last->advance;
    composed.ascent = m_ascent;
    return composed;
}

bool GlyphPairs::learn(const QFont &font, const QString &added)
{
    // One text in which every pair with a new character stands gives each new character's glyph
    // and how far each glyph puts the next: each new character in turn on either side of every
    // character met before it, then beside itself; last, the character met first, so that the
    // whole line's width can be held against its glyphs put together.
    const qsizetype before = m_characters.size();
    for (const QChar c : added) {
        m_slot[printableAsciiIndex(c)] = qint8(m_characters.size());
        m_glyphs.append(Glyph{});
        m_characters += c;
    }
    // The square of steps grows by the new slots; a step not yet seen is none.
    const qsizetype known = m_characters.size();
    QList<qreal> steps(known * known, qQNaN());
    for (qsizetype row = 0; row < before; ++row) {
        for (qsizetype column = 0; column < before; ++column)
            steps[row * known + column] = m_steps.at(row * before + column);
    }
    m_steps = std::move(steps);
    QString pairs;
    for (qsizetype i = 0; i < added.size(); ++i) {
        const QChar c = added.at(i);
        for (const QChar other : QStringView(m_characters).left(before + i)) {
            pairs += c;
            pairs += other;
        }
        pairs += c;
        pairs += c;
    }
    pairs += m_characters.front();
    const LaidOut together = laidOut(pairs, font);
    if (!together.run)
        return false;
    if (before == 0) {
        m_font = together.run->rawFont();
        m_ascent = together.ascent;
    } else if (together.run->rawFont() != m_font || together.ascent != m_ascent) {
        return false;
    }
    const QList<quint32> indexes = together.run->glyphIndexes();
    const QList<QPointF> positions = together.run->positions();
    QList<bool> indexed(known - before, false); // the new characters' glyphs found so far
    for (qsizetype i = 0; i < pairs.size(); ++i) {
        const int slot = slotOf(pairs.at(i));
        Glyph &glyph = m_glyphs[slot];
        if (slot >= before && !indexed.at(slot - before)) {
            glyph.index = indexes.at(i);
            indexed[slot - before] = true;
        } else if (indexes.at(i) != glyph.index) {
            return false; // a character's glyph hangs on its neighbours
        }
        if (positions.at(i).y() != m_ascent)
            return false;
        if (i > 0) {
            qreal &kept = m_steps[slotOf(pairs.at(i - 1)) * known + slot];
            const qreal step = positions.at(i).x() - positions.at(i - 1).x();
            if (!qIsNaN(kept) && kept != step)
                return false; // a glyph's place hangs on more than the one before it
            kept = step;
        }
    }
    const Glyph *last = alone(slotOf(pairs.back()), font);
    return last && together.width == positions.back().x() + last->width &&
           together.advance == positions.back().x() + last->advance;
}

const GlyphPairs::Glyph *GlyphPairs::alone(int slot, const QFont &font)
{
    Glyph &glyph = m_glyphs[slot];
    if (!glyph.alone) {
        const LaidOut laid = laidOut(QString(m_characters.at(slot)), font);
        if (!laid.run || laid.run->rawFont() != m_font || laid.ascent != m_ascent ||
            laid.run->glyphIndexes().front() != glyph.index ||
            laid.run->positions().front() != QPointF(0, laid.ascent))
            return nullptr;
        glyph.width = laid.width;
        glyph.advance = laid.advance;
        glyph.alone = true;
    }
    return &glyph;
}

} // namespace forms
