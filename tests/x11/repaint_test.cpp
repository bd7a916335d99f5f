// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// Every change of what a control shows is on the screen as a fresh paint of the whole window
// shows it: each painted property of each kind of control the form paints (caption, colour,
// transparency, picture, value, text, visibility, place) changed in turn on a started window,
// and the screen held against the window painted afresh, pixel for pixel.
#include "../picker_fixture.h"
#include "tests/support/x11_support.h"

#include <QCoreApplication>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

struct Change
{
    const char *name;
    std::function<void(FRM_MIRVAL &)> apply;
};
void PrintTo(const Change &change, std::ostream *out)
{
    *out << change.name;
}

const QPoint nudge(5, 3);

const Change changes[] = {
    {"LabelCaption", [](FRM_MIRVAL &w) { w.Label2->setCaption(u"Другая подпись"_s); }},
    {"BadgeCaption", [](FRM_MIRVAL &w) { w.Label5->setCaption(u"17"_s); }},
    {"LabelColour", [](FRM_MIRVAL &w) { w.Label6->setBackColour(colour::compose(10, 200, 30)); }},
    {"LabelMadeTransparent",
     [](FRM_MIRVAL &w) { w.Label5->setBackStyle(forms::Label::Transparent); }},
    {"LabelMadeOpaque",
     [](FRM_MIRVAL &w) {
         w.Label4->setBackColour(colour::compose(200, 40, 90));
         w.Label4->setBackStyle(forms::Label::Opaque);
     }},
    {"LabelHidden", [](FRM_MIRVAL &w) { w.Label1->hide(); }},
    {"LabelMoved", [](FRM_MIRVAL &w) { w.Label3->move(w.Label3->pos() + nudge); }},
    {"ShapeColour", [](FRM_MIRVAL &w) { w.Shape1->setFillColour(colour::compose(90, 90, 250)); }},
    {"ShapeHidden", [](FRM_MIRVAL &w) { w.Shape1->hide(); }},
    {"ShapeMoved", [](FRM_MIRVAL &w) { w.Shape1->move(w.Shape1->pos() + nudge); }},
    {"ImagePicture",
     [](FRM_MIRVAL &w) { w.Image1->setPicture(x11::solid(QSize(40, 8), qRgb(30, 160, 70))); }},
    {"ImageHidden", [](FRM_MIRVAL &w) { w.Image1->hide(); }},
    {"ImageMoved", [](FRM_MIRVAL &w) { w.Image1->move(w.Image1->pos() + nudge); }},
    {"SliderValue", [](FRM_MIRVAL &w) { w.R->setValue(17); }},
    {"SliderHidden", [](FRM_MIRVAL &w) { w.G->hide(); }},
    {"SliderMoved", [](FRM_MIRVAL &w) { w.B->move(w.B->pos() + nudge); }},
    {"FieldText", [](FRM_MIRVAL &w) { w.Text1->replaceText(u"1234"_s); }},
    {"FieldColour", [](FRM_MIRVAL &w) { w.Text2->setBackColour(colour::compose(250, 250, 0)); }},
    {"FieldHidden", [](FRM_MIRVAL &w) { w.Text6->hide(); }},
    {"FieldMoved", [](FRM_MIRVAL &w) { w.Text7->move(w.Text7->pos() + nudge); }},
};

class RepaintTest : public PickerTest, public ::testing::WithParamInterface<Change>
{};

TEST_P(RepaintTest, AChangeIsShownAsAFreshPaintShowsIt)
{
    ASSERT_EQ(x11::pixelsUnlikeAFreshPaint(window), 0) << "before the change";
    GetParam().apply(window);
    EXPECT_EQ(x11::pixelsUnlikeAFreshPaint(window), 0);
}

INSTANTIATE_TEST_SUITE_P(EachControl, RepaintTest, ::testing::ValuesIn(changes),
                         [](const ::testing::TestParamInfo<Change> &info) {
                             return std::string(info.param.name);
                         });

// The thumb of a focused slider, whose focus frame reaches beyond the thumb, moved step by step
// across its groove and back.
TEST_F(PickerTest, AFocusedThumbMovedStepByStepLeavesNothingBehind)
{
    window.G->setFocus();
    for (const int step : {7, -7}) {
        for (int value = step > 0 ? 0 : 255; value >= 0 && value <= 255; value += step) {
            window.G->setValue(value);
            ASSERT_TRUE(x11::waitFor([&] { return !window.testAttribute(Qt::WA_PendingUpdate); }));
            QCoreApplication::processEvents();
        }
        window.G->setValue(step > 0 ? 255 : 0);
        EXPECT_EQ(x11::pixelsUnlikeAFreshPaint(window), 0) << "after steps of " << step;
    }
}

} // namespace
