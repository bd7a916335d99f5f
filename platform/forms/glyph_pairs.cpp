// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

#include "platform/forms/glyph_pairs.h"

#include <QList>
#include <QPointF>
#include <QTextOption>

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
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return false;
    }
    return true;
}

std::optional<GlyphPairs::Composed> GlyphPairs::compose(const QString &text, const QFont &font)
{
    if (text.isEmpty() || !m_composable)
        return std::nullopt;
    QString added;
    for (const QChar c : text) {
        if (!m_index.contains(c.unicode()) && !added.contains(c))
            added += c;
    }
    if (!added.isEmpty() && !learn(font, added)) {
        m_composable = false;
        return std::nullopt;
    }
    QList<quint32> indexes(text.size());
    QList<QPointF> positions(text.size());
    qreal x = 0;
    char16_t previous = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t code = text.at(i).unicode();
        if (previous)
            x += m_step.value(pairKey(previous, code));
        indexes[i] = m_index.value(code);
        positions[i] = QPointF(x, 0);
        previous = code;
    }
    Composed composed;
    composed.run.setRawFont(m_font);
    composed.run.setGlyphIndexes(indexes);
    composed.run.setPositions(positions);
    composed.width = x + m_width.value(previous);
    composed.advance = x + m_advance.value(previous);
    composed.ascent = m_ascent;
    return composed;
}

bool GlyphPairs::learn(const QFont &font, const QString &added)
{
    // Each new character laid out alone gives its glyph and advance; then every pair of the
    // characters met, each pair once in one text, gives how far each glyph puts the next.
    for (const QChar c : added) {
        const LaidOut alone = laidOut(QString(c), font);
        if (!alone.run || (!m_characters.isEmpty() &&
                           (alone.run->rawFont() != m_font || alone.ascent != m_ascent)))
            return false;
        if (alone.run->positions().front() != QPointF(0, alone.ascent))
            return false;
        m_font = alone.run->rawFont();
        m_ascent = alone.ascent;
        m_index.insert(c.unicode(), alone.run->glyphIndexes().front());
        m_width.insert(c.unicode(), alone.width);
        m_advance.insert(c.unicode(), alone.advance);
        m_characters += c;
    }
    // One text in which every pair with a new character stands: each new character in turn
    // on either side of every character met before it, then beside itself.
    const qsizetype known = m_characters.size() - added.size();
    QString pairs;
    for (qsizetype i = 0; i < added.size(); ++i) {
        const QChar c = added.at(i);
        const QString before = m_characters.left(known + i);
        for (const QChar other : before) {
            pairs += c;
            pairs += other;
        }
        pairs += c;
        pairs += c;
    }
    const LaidOut together = laidOut(pairs, font);
    if (!together.run || together.run->rawFont() != m_font)
        return false;
    const QList<quint32> indexes = together.run->glyphIndexes();
    const QList<QPointF> positions = together.run->positions();
    for (qsizetype i = 0; i < pairs.size(); ++i) {
        const char16_t code = pairs.at(i).unicode();
        if (indexes.at(i) != m_index.value(code) || positions.at(i).y() != m_ascent)
            return false;
        if (i > 0) {
            const quint32 pair = pairKey(pairs.at(i - 1).unicode(), code);
            const qreal step = positions.at(i).x() - positions.at(i - 1).x();
            if (m_step.value(pair, step) != step)
                return false; // a glyph's place hangs on more than the one before it
            m_step.insert(pair, step);
        }
    }
    const char16_t last = pairs.back().unicode();
    return together.width == positions.back().x() + m_width.value(last) &&
           together.advance == positions.back().x() + m_advance.value(last);
}

} // namespace forms
