// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// What a screen reader is told of each control, as a table of what Qt's accessibility interfaces
// give its screen-reader bridge (AT-SPI on Linux): the role, the name that says what the control
// is, its value, and the control its caption or badge is the label of; and a decimal entry the
// window does not take, said as such and taken back once the entry is taken.
#include "picker_fixture.h"

#include <QAccessible>
#include <QAccessibleEditableTextInterface>
#include <QAccessibleInterface>
#include <QAccessibleTextInterface>
#include <QAccessibleValueInterface>
#include <QLineEdit>

using namespace Qt::Literals::StringLiterals;
using colour::Channels;

namespace {

QAccessibleInterface *accessible(QWidget *control)
{
    return QAccessible::queryAccessibleInterface(control);
}

// The controls an interface names as its labels (Label) or as what it is the label of
// (Labelled).
QList<QObject *> related(QAccessibleInterface *face, QAccessible::Relation relation)
{
    QList<QObject *> objects;
    for (const auto &[other, kind] : face->relations(relation)) {
        if (kind & relation)
            objects.append(other->object());
    }
    return objects;
}

QString valueOf(QAccessibleInterface *face)
{
    if (QAccessibleValueInterface *value = face->valueInterface())
        return value->currentValue().toString();
    return face->text(QAccessible::Value);
}

class AccessibilityTest : public PickerTest
{};

TEST_F(AccessibilityTest, EachControlSaysWhatItIsAndHoldsItsTextAsItsValue)
{
    window.ToRGB(colour::compose(255, 128, 0));
    struct Row
    {
        QWidget *control;
        QAccessible::Role role;
        QString name, value;
        QWidget *labelledBy; // the caption or badge it is labelled by, if any
    };
    const Row rows[] = {
        {&window, QAccessible::Window, u"ver.1.0.48"_s, {}, nullptr},
        {window.R, QAccessible::Slider, u"Красный"_s, u"255"_s, window.Label5},
        {window.G, QAccessible::Slider, u"Зелёный"_s, u"128"_s, window.Label6},
        {window.B, QAccessible::Slider, u"Синий"_s, u"0"_s, window.Label7},
        {window.Label5, QAccessible::StaticText, u"Значение красного"_s, u"255"_s, nullptr},
        {window.Label6, QAccessible::StaticText, u"Значение зелёного"_s, u"128"_s, nullptr},
        {window.Label7, QAccessible::StaticText, u"Значение синего"_s, u"0"_s, nullptr},
        {window.Text1, QAccessible::EditableText, u"Десятичное значение цвета"_s, u"33023"_s,
         window.Label4},
        {window.Text2, QAccessible::EditableText, u"Литерал RRGGBB"_s, u"&H00FF8000&"_s,
         window.Label8},
        {window.Text6, QAccessible::EditableText, u"Литерал BBGGRR"_s, u"&H000080FF&"_s,
         window.Label12},
        {window.Text7, QAccessible::EditableText, u"Цвет в веб-форме"_s, u"#FF8000"_s,
         window.Label3},
        {window.Text9,
         QAccessible::EditableText,
         u"Ввод десятичного значения цвета"_s,
         {},
         window.Label1},
        {window.Text8, QAccessible::EditableText, u"Ввод литерала RRGGBB"_s, {}, nullptr},
        {window.Image1,
         QAccessible::Client,
         u"Полоса оттенков: нажмите и ведите мышью, чтобы выбрать цвет"_s,
         {},
         window.Label2},
        {window.Picture2,
         QAccessible::Client,
         u"Рисунок из буфера обмена: наведите мышь, чтобы выбрать цвет"_s,
         {},
         nullptr},
        {window.Label4, QAccessible::StaticText, u"BackColor"_s, u"BackColor"_s, nullptr},
        {window.Command, QAccessible::Button, u"С экрана"_s, {}, nullptr},
    };
    for (const Row &row : rows) {
        QAccessibleInterface *face = accessible(row.control);
        ASSERT_TRUE(face) << row.name.toStdString();
        SCOPED_TRACE(row.control->objectName().toStdString() + " " + row.name.toStdString());
        EXPECT_EQ(face->role(), row.role);
        EXPECT_EQ(face->text(QAccessible::Name), row.name);
        EXPECT_EQ(valueOf(face), row.value);
        const QList<QObject *> labels = related(face, QAccessible::Label);
        if (row.labelledBy) {
            EXPECT_TRUE(labels.contains(row.labelledBy)) << "labelled by its caption or badge";
            // And the other way round: the caption or badge is the label of the control.
            EXPECT_TRUE(
                related(accessible(row.labelledBy), QAccessible::Labelled).contains(row.control));
        }
    }
    // The badges' figures are what a screen reader reads after their names.
    EXPECT_EQ(accessible(window.Label6)->text(QAccessible::Description), u"128"_s);
}

TEST_F(AccessibilityTest, ARefusedEntryIsSaidAndTakenBackOnceTaken)
{
    QAccessibleInterface *entry = accessible(window.Text9);
    ASSERT_TRUE(entry);
    // Its description is its tooltip until it refuses a value.
    const QString tip = window.Text9->toolTip();
    EXPECT_EQ(entry->text(QAccessible::Description), tip);
    window.Text9->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(window.Text9, u"abc"_s);
    EXPECT_EQ(entry->text(QAccessible::Description), u"Значение не принято"_s);
    window.Text9->clear();
    QTest::keyClicks(window.Text9, u"255"_s);
    EXPECT_EQ(entry->text(QAccessible::Description), tip) << "taken: said no more";
    EXPECT_EQ(channels(), (Channels{255, 0, 0}));
}

// A notation that draws its text itself tells a screen reader what Qt's own line edit tells of
// the same text, and is edited through it as one.
TEST_F(AccessibilityTest, ANotationTellsWhatAnyLineEditTellsOfItsText)
{
    window.ToRGB(colour::compose(255, 128, 0));
    forms::TextBox *field = window.Text2;
    ASSERT_NE(field->QLineEdit::text(), field->text()) << "drawn by the field";
    QWidget box; // a control in a window, as the field is
    auto *reference = new QLineEdit(&box);
    reference->setFrame(false);
    reference->setFont(field->font());
    reference->setAlignment(field->alignment());
    reference->setTextMargins(field->textMargins());
    reference->setAccessibleName(field->accessibleName());
    reference->setToolTip(field->toolTip());
    reference->resize(field->size());
    reference->setText(field->text());
    box.resize(field->size());
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box, patience::eventMs));

    QAccessibleInterface *ours = accessible(field), *qts = accessible(reference);
    EXPECT_EQ(ours->role(), qts->role());
    QAccessible::State ourState = ours->state(), qtState = qts->state();
    // Which of the two windows is active, and the focus in it.
    ourState.active = qtState.active = false;
    ourState.focused = qtState.focused = false;
    EXPECT_EQ(ourState, qtState);
    for (const auto kind : {QAccessible::Name, QAccessible::Value, QAccessible::Description})
        EXPECT_EQ(ours->text(kind), qts->text(kind)) << kind;

    QAccessibleTextInterface *ourText = ours->textInterface(), *qtText = qts->textInterface();
    ASSERT_TRUE(ourText && qtText && ours->editableTextInterface());
    const int count = qtText->characterCount();
    EXPECT_EQ(ourText->characterCount(), count);
    EXPECT_EQ(ourText->text(0, count), qtText->text(0, count));
    EXPECT_EQ(ourText->cursorPosition(), qtText->cursorPosition());
    EXPECT_EQ(ourText->selectionCount(), qtText->selectionCount());
    const QPoint ourPlace = field->mapToGlobal(QPoint());
    const QPoint qtPlace = reference->mapToGlobal(QPoint());
    const auto inField = [](QRect rect, QPoint place) {
        return rect.isNull() ? rect : rect.translated(-place);
    };
    for (int offset = 0; offset <= count; ++offset) {
        SCOPED_TRACE(offset);
        EXPECT_EQ(inField(ourText->characterRect(offset), ourPlace),
                  inField(qtText->characterRect(offset), qtPlace));
        int ourStart = 0, ourEnd = 0, qtStart = 0, qtEnd = 0;
        EXPECT_EQ(ourText->textAtOffset(offset, QAccessible::CharBoundary, &ourStart, &ourEnd),
                  qtText->textAtOffset(offset, QAccessible::CharBoundary, &qtStart, &qtEnd));
        EXPECT_EQ(std::pair(ourStart, ourEnd), std::pair(qtStart, qtEnd));
    }
    const QPoint middle(field->width() / 2, field->height() / 2);
    EXPECT_EQ(ourText->offsetAtPoint(ourPlace + middle), qtText->offsetAtPoint(qtPlace + middle));

    // Edited through the screen reader: the text it shows is the one edited.
    window.ToRGB(colour::compose(1, 2, 3));
    ASSERT_NE(field->QLineEdit::text(), field->text());
    ours->editableTextInterface()->replaceText(0, 4, u"#"_s);
    EXPECT_EQ(field->text(), u"#010203&"_s);
    window.ToRGB(colour::compose(4, 5, 6));
    ourText->setSelection(0, 4, 6);
    EXPECT_EQ(field->selectedText(), u"04"_s);
}

} // namespace
