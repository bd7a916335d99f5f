// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// Typed entry and copy-out, driven by the keyboard and mouse as a user drives them.
#include "copyout/copy_value.h"
#include "picker_fixture.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QClipboard>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

using namespace colour;
using namespace Qt::Literals::StringLiterals;

namespace {

constexpr ColourValue white = 0xFFFFFF, red = 0x0000FF;

class EntryTest : public PickerTest
{
protected:
    void SetUp() override
    {
        PickerTest::SetUp();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window, patience::eventMs));
    }

    // Types `text` into a field the way a user does: focus it, select what it holds, type.
    void typeInto(forms::TextBox *field, const QString &text)
    {
        field->setFocus(Qt::MouseFocusReason);
        field->selectAll();
        if (text.isEmpty())
            QTest::keyClick(field, Qt::Key_Delete);
        else
            QTest::keyClicks(field, text);
    }

    void pasteInto(forms::TextBox *field, const QString &text)
    {
        QGuiApplication::clipboard()->setText(text);
        field->setFocus(Qt::MouseFocusReason);
        field->selectAll();
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    }

    void leave(forms::TextBox *field)
    {
        ASSERT_TRUE(field->hasFocus());
        QTest::keyClick(field, Qt::Key_Tab);
        ASSERT_FALSE(field->hasFocus());
    }
};

TEST_F(EntryTest, DecimalEntryAppliesAcceptedValuesAndMarksRefusedOnes)
{
    const struct
    {
        const char *name;
        QString text;
        ColourValue fieldColour;
        Channels channels; // after the text; the start-up grey where it is refused
    } rows[] = {
        {"plain colour", u"33023"_s, white, {255, 128, 0}},
        {"blanks around", u"  33023 "_s, white, {255, 128, 0}},
        {"system colour reference", u"-2147483624"_s, white, {24, 0, 0}},
        {"hexadecimal literal", u"&HFF0000"_s, white, {0, 0, 255}},
        {"BBGGRR notation", u"&H000080FF&"_s, white, {255, 128, 0}},
        {"halves round to even", u"2.5"_s, white, {2, 0, 0}},
        {"empty", QString(), red, {243, 243, 243}},
        {"minus alone", u"-"_s, red, {243, 243, 243}},
        {"letters", u"abc"_s, red, {243, 243, 243}},
        {"minus one is no background", u"-1"_s, red, {243, 243, 243}},
        {"largest long is no background", u"2147483647"_s, red, {243, 243, 243}},
        {"out of range", u"99999999999"_s, red, {243, 243, 243}},
        {"palette index is no background", u"16777216"_s, red, {243, 243, 243}},
    };
    // Each text arrives whole, as a paste brings it; typed key by key, every intermediate text
    // would apply (see below).
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        pasteInto(window.Text9, u"1"_s);
        window.ToRGB(compose(243, 243, 243));
        if (row.text.isEmpty())
            typeInto(window.Text9, row.text);
        else
            pasteInto(window.Text9, row.text);
        EXPECT_EQ(window.Text9->text(), row.text) << "the program never writes the field";
        EXPECT_EQ(window.Text9->backColour(), row.fieldColour);
        EXPECT_EQ(channels(), row.channels);
        EXPECT_EQ(window.Text1->text(), decimalForm(compose(row.channels)));
    }
}

TEST_F(EntryTest, TypingKeyByKeyAppliesEveryIntermediateNumber)
{
    EXPECT_EQ(window.Text9->backColour(), InfoBackground) << "until its first change";
    window.Text9->setFocus();
    const QString typed = u"16711680"_s;
    for (int i = 1; i <= typed.size(); ++i) {
        QTest::keyClick(window.Text9, typed[i - 1].toLatin1());
        const ColourValue prefix = typed.left(i).toInt();
        EXPECT_EQ(window.Text9->backColour(), white) << i;
        EXPECT_EQ(channels(), split(prefix)) << typed.left(i).toStdString();
    }
    EXPECT_EQ(channels(), (Channels{0, 0, 255}));
    EXPECT_EQ(window.Text7->text(), u"#0000FF"_s);

    // Deleting back to nothing: each shorter number applies, the empty field is refused.
    for (int i = typed.size() - 1; i >= 0; --i)
        QTest::keyClick(window.Text9, Qt::Key_Backspace);
    EXPECT_EQ(window.Text9->backColour(), red);
    EXPECT_EQ(channels(), (Channels{1, 0, 0}));
}

TEST_F(EntryTest, RrggbbEntryAppliesWhenTheFocusLeaves)
{
    const struct
    {
        const char *name;
        QString text;
        Channels channels;
    } rows[] = {
        {"own literal", u"&H00FF8000&"_s, {255, 128, 0}},
        {"lower case, no closing character", u"&h00ff8000"_s, {255, 128, 0}},
        {"short literal", u"&H00FF"_s, {255, 0, 255}},
        {"malformed digits", u"&H00ZZ1Q9Y"_s, {0, 1, 9}},
        {"web form reads as black", u"#FF8000"_s, {0, 0, 0}},
        {"empty reads as black", QString(), {0, 0, 0}},
        {"the current colour moves no slider", u"&H000A141E&"_s, {10, 20, 30}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        window.ToRGB(compose(10, 20, 30));
        typeInto(window.Text8, row.text);
        EXPECT_EQ(channels(), (Channels{10, 20, 30})) << "typing alone changes nothing";
        QSignalSpy refreshes(&window, &FRM_MIRVAL::refreshed);
        leave(window.Text8);
        EXPECT_EQ(channels(), row.channels);
        EXPECT_EQ(window.Text2->text(), rrggbbLiteral(row.channels));
        // One refresh for each slider that changed, and the entry's own at the end.
        const int moved =
            (row.channels.red != 10) + (row.channels.green != 20) + (row.channels.blue != 30);
        EXPECT_EQ(refreshes.count(), moved + 1);
        EXPECT_EQ(window.Text8->text(), row.text);
    }
}

TEST_F(EntryTest, ClickingIntoTheEmptyRrggbbFieldAndAwayGivesBlack)
{
    QTest::mouseClick(window.Text8, Qt::LeftButton);
    ASSERT_TRUE(window.Text8->hasFocus());
    QTest::mouseClick(window.Label6, Qt::LeftButton); // a badge hands the focus to G
    EXPECT_EQ(channels(), (Channels{0, 0, 0}));
}

TEST_F(EntryTest, AnRrggbbNotationPastedBackGivesTheSameColour)
{
    window.ToRGB(compose(18, 52, 86));
    pasteInto(window.Text8, window.Text2->text());
    window.ToRGB(0);
    leave(window.Text8);
    EXPECT_EQ(channels(), (Channels{18, 52, 86}));
}

// Pasted text of any kind, as long as a field holds, is taken whole. (What it costs:
// bench_refresh.)
TEST_F(EntryTest, HugePastesAreHandledAtOnceAndKeptAsPasted)
{
    QString huge;
    const QString pieces[] = {
        u"12"_s,     u"Ф"_s, u"\U0001F600"_s,        u"\t"_s, u"\u0007"_s, u"&H"_s,
        u"\u202E"_s, u"9"_s, QString(QChar(0xD800)), u"."_s};
    for (int i = 0; huge.size() < forms::TextBox::longestText; ++i)
        huge += pieces[i % std::size(pieces)];
    huge.truncate(forms::TextBox::longestText);

    window.ToRGB(compose(1, 2, 3));
    pasteInto(window.Text9, huge);
    EXPECT_EQ(window.Text9->text(), huge);
    EXPECT_EQ(window.Text9->backColour(), red);
    EXPECT_EQ(channels(), (Channels{1, 2, 3}));

    pasteInto(window.Text9, QString(forms::TextBox::longestText - 5, u'0') + u"33023"_s);
    EXPECT_EQ(window.Text9->backColour(), white);
    EXPECT_EQ(channels(), (Channels{255, 128, 0}));

    pasteInto(window.Text8, huge);
    leave(window.Text8);
    EXPECT_EQ(window.Text8->text(), huge);
    EXPECT_EQ(channels(), readRrggbbEntry(huge));
}

// A field holds at most 8,192 characters: a paste of ten million is cut there, and the field
// judges what it holds.
TEST_F(EntryTest, AHugePasteIsCutToWhatAFieldHolds)
{
    QString digits(10'000'000, u'0');
    digits.replace(forms::TextBox::longestText - 5, 5, u"33023"_s);
    pasteInto(window.Text9, digits);
    EXPECT_EQ(window.Text9->text().size(), forms::TextBox::longestText);
    EXPECT_EQ(window.Text9->text(), digits.left(forms::TextBox::longestText));
    EXPECT_EQ(window.Text9->backColour(), white);
    EXPECT_EQ(channels(), (Channels{255, 128, 0}));

    pasteInto(window.Text8, digits);
    EXPECT_EQ(window.Text8->text().size(), forms::TextBox::longestText);
}

TEST_F(EntryTest, ClickingANotationCopiesItAndConfirms)
{
    window.ToRGB(33023);
    const std::pair<forms::TextBox *, QString> notations[] = {{window.Text1, u"33023"_s},
                                                              {window.Text2, u"&H00FF8000&"_s},
                                                              {window.Text6, u"&H000080FF&"_s},
                                                              {window.Text7, u"#FF8000"_s}};
    for (const auto &notation : notations) {
        forms::TextBox *const field = notation.first;
        const QString text = notation.second;
        SCOPED_TRACE(text.toStdString());
        QGuiApplication::clipboard()->setText(u"something else"_s);
        bool answered = false;
        answerNextModal(&window, [&](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            ASSERT_TRUE(box);
            EXPECT_EQ(box->windowTitle(), u"MIRVAL"_s);
            EXPECT_EQ(box->text(), u"Скопировано."_s);
            EXPECT_EQ(box->icon(), QMessageBox::NoIcon);
            ASSERT_EQ(box->buttons().size(), 1);
            EXPECT_EQ(box->standardButton(box->buttons().front()), QMessageBox::Ok);
            EXPECT_EQ(QGuiApplication::clipboard()->text(), text) << "copied before the box";
            answered = true;
            box->buttons().front()->click();
        });
        // A click that only places the caret copies too.
        QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(3, field->height() / 2));
        EXPECT_TRUE(answered);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), text);
    }
}

TEST_F(EntryTest, WhatTheUserTypedIntoANotationIsWhatIsCopied)
{
    typeInto(window.Text7, u"my own"_s);
    answerNextModal(&window, [](QWidget *modal) { qobject_cast<QMessageBox *>(modal)->accept(); });
    QTest::mouseClick(window.Text7, Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"my own"_s);
    // Until the next refresh overwrites it.
    window.ToRGB(0x010203);
    EXPECT_EQ(window.Text7->text(), u"#030201"_s);
}

// A notation the window fills draws its text itself; taken up by the keyboard, a click or a
// screen reader, it is edited from the text it shows, and it draws its text again once left.
TEST_F(EntryTest, ANotationTakenUpIsEditedFromTheTextItShows)
{
    forms::TextBox *field = window.Text2;
    QSignalSpy changes(field, &forms::TextBox::change);
    window.ToRGB(compose(255, 128, 0));
    ASSERT_EQ(field->text(), u"&H00FF8000&"_s);
    EXPECT_FALSE(changes.isEmpty()) << "a change for the text it shows";
    ASSERT_NE(field->QLineEdit::text(), field->text()) << "drawn by the field";

    // Tab selects it whole, as in any field; typing replaces it.
    window.Text1->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(window.Text1, Qt::Key_Tab);
    ASSERT_TRUE(field->hasFocus());
    EXPECT_EQ(field->selectedText(), u"&H00FF8000&"_s);
    QTest::keyClick(field, Qt::Key_End);
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(field->text(), u"&H00FF8000"_s);
    EXPECT_TRUE(field->isUndoAvailable());
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(field->text(), u"&H00FF8000&"_s);

    // Left, it draws the next text itself, with no caret, selection or undo of the last one.
    leave(field);
    window.ToRGB(compose(1, 2, 3));
    ASSERT_NE(field->QLineEdit::text(), field->text()) << "drawn by the field";
    EXPECT_EQ(field->text(), u"&H00010203&"_s);
    EXPECT_EQ(field->cursorPosition(), field->text().size());
    EXPECT_FALSE(field->isUndoAvailable());

    // A screen reader moving its focus there takes it up.
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(field);
    ASSERT_TRUE(face && face->actionInterface());
    face->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
    ASSERT_TRUE(field->hasFocus());
    EXPECT_EQ(field->QLineEdit::text(), u"&H00010203&"_s);

    // A click puts the caret between the characters it falls between in the text shown.
    leave(field);
    window.ToRGB(compose(4, 5, 6));
    ASSERT_NE(field->QLineEdit::text(), field->text());
    answerNextModal(&window, [](QWidget *modal) { qobject_cast<QMessageBox *>(modal)->accept(); });
    QTest::mouseClick(field, Qt::LeftButton, {}, field->rect().center());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"&H00040506&"_s);
    ASSERT_EQ(field->QLineEdit::text(), u"&H00040506&"_s);
    const int caret = field->cursorPosition();
    EXPECT_GT(caret, 3);
    EXPECT_LT(caret, 8);
    QTest::keyClicks(field, u"x"_s);
    EXPECT_EQ(field->text(), u"&H00040506&"_s.insert(caret, u'x'));
}

} // namespace
