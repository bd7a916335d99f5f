// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

#include "platform/forms/label.h"

#include "platform/desktop/colours.h"
#include "platform/forms/control_support.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>

namespace forms {
namespace {

// What a screen reader is told of a label: for a caption, its text; for one named for what it
// holds (a badge), that name, with its text as its value and its description; and the control it
// is the label of, where it has one.
class LabelAccessible final : public QAccessibleWidget
{
public:
    explicit LabelAccessible(Label *label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    QString text(QAccessible::Text kind) const override
    {
        const auto *label = static_cast<const Label *>(widget());
        const bool named = !label->accessibleName().isEmpty();
        switch (kind) {
        case QAccessible::Name:
            return named ? label->accessibleName() : label->text();
        case QAccessible::Value:
            return label->text();
        case QAccessible::Description:
            return named && label->accessibleDescription().isEmpty()
                       ? label->text()
                       : label->accessibleDescription();
        default:
            return QAccessibleWidget::text(kind);
        }
    }

    QList<QPair<QAccessibleInterface *, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override
    {
        auto related = QAccessibleWidget::relations(match);
        const auto *label = static_cast<const Label *>(widget());
        if ((match & QAccessible::Labelled) && label->buddy()) {
            if (QAccessibleInterface *buddy = QAccessible::queryAccessibleInterface(label->buddy()))
                related.append({buddy, QAccessible::Labelled});
        }
        return related;
    }
};

QAccessibleInterface *labelAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String(Label::staticMetaObject.className()) && object->isWidgetType())
        return new LabelAccessible(static_cast<Label *>(object));
    return nullptr;
}

} // namespace

Label::Label(QWidget *parent) : LabelBase(parent)
{
    [[maybe_unused]] static const bool installed = [] {
        QAccessible::installFactory(&labelAccessible);
        return true;
    }();
    // Centred across, and written from the top down as the design draws captions: a field
    // placed over a caption's lower part leaves the caption in view.
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setFocusPolicy(Qt::NoFocus);
    // A caption is drawn as plain text, whatever it holds.
    setTextFormat(Qt::PlainText);
    standOn(this);
}

void Label::setCaption(const QString &caption)
{
    if (caption == text())
        return;
    setText(caption);
    repaintOnForm(this);
}

void Label::changeEvent(QEvent *event)
{
    LabelBase::changeEvent(event);
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::PaletteChange:
    case QEvent::EnabledChange:
    case QEvent::ActivationChange:
    case QEvent::StyleChange:
        repaintOnForm(this);
        break;
    default:
        break;
    }
}

void Label::paintEvent(QPaintEvent *)
{
    paintOwn(this);
}

void Label::paintWindowless(QPainter &painter) const
{
    if (m_backStyle == Opaque)
        painter.fillRect(rect(), palette().brush(backgroundRole()));
    // Drawn as QLabel draws a plain caption, centred across the top, but not laid out afresh at
    // every paint: the labels over the window's background are painted whenever the colour
    // changes, and a badge shows a new value with every colour. A caption that takes the place
    // of another is put together from its characters' glyphs, learnt in the font; one that
    // stays is laid out once.
    const QString caption = text();
    if (caption.isEmpty())
        return;
    if (caption != m_shown || font() != m_shownFont) {
        if (font() != m_shownFont)
            m_glyphs = {};
        const bool replaces = !m_shown.isEmpty();
        m_shown = caption;
        m_shownFont = font();
        m_layout.reset();
        m_composed.reset();
        if (replaces && printableAscii(caption))
            m_composed = m_glyphs.compose(caption, font());
        if (!m_composed) {
            m_layout.emplace(caption, font(), const_cast<Label *>(this));
            QTextOption option(Qt::AlignLeft); // placed below, as QPainter places a centred text
            option.setTextDirection(Qt::LeftToRight);
            option.setWrapMode(QTextOption::ManualWrap);
            option.setFlags(QTextOption::IncludeTrailingSpaces);
            m_layout->setTextOption(option);
            m_layout->setCacheEnabled(true);
            m_layout->beginLayout();
            QTextLine line = m_layout->createLine();
            // One line as wide as any caption can be: a caption never wraps, whatever the
            // label's width, and is centred by its own advance below.
            constexpr qreal unbounded = 1 << 24;
            line.setLineWidth(unbounded);
            line.setPosition(QPointF(0, 0));
            m_layout->endLayout();
        }
    }
    painter.setPen(QPen(palette().brush(foregroundRole()), painter.pen().widthF()));
    if (m_composed) {
        // Where a line centred by its advance puts its glyphs: from its origin cut to Qt's
        // fixed-point units.
        const qreal x = (width() - m_composed->advance) / 2;
        painter.drawGlyphRun(QPointF(int(x * 64) / 64.0, m_composed->ascent), m_composed->run);
        return;
    }
    const QTextLine line = m_layout->lineAt(0);
    const QPointF at((width() - line.horizontalAdvance()) / 2, 0);
    if (!m_layers.draw(painter, line, caption, font(), at))
        line.draw(&painter, at);
}

void Label::setBackColour(colour::ColourValue value)
{
    setPaletteColour(this, QPalette::Window, desktop::backgroundColour(value));
}

void Label::setBackStyle(BackStyle style)
{
    if (style == m_backStyle)
        return;
    m_backStyle = style;
    repaintOnForm(this, true);
}

} // namespace forms
