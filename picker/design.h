// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// The window's design: every control's place and size in twips, and its texts, in one table
// that can be held line by line against the design drawing.
#pragma once

#include "colour/colour.h"
#include "platform/forms/fonts.h"
#include "platform/forms/twips.h"

namespace design {

using forms::TwipRect;

// Client area before start-up shrinks the window.
inline constexpr double clientWidth = 7332, clientHeight = 5568;

// Start-up place and outer size.
inline constexpr TwipRect startUp{1, 1, 5950, 5100};

// clang-format off
//                                       left   top  width height
inline constexpr TwipRect Image1      {  24,    12, 5700,  468};
inline constexpr TwipRect Label2      { 312,   480, 5136,  276};
inline constexpr TwipRect Shape1      { -24,   768, 5748, 2916};
inline constexpr TwipRect Label4      { 348,   864, 1344,  324};
inline constexpr TwipRect Label8      {1980,   876, 1344,  324};
inline constexpr TwipRect Label12     {3624,   864, 1344,  324};
inline constexpr TwipRect Text1       { 348,  1080, 1452,  312};
inline constexpr TwipRect Text2       {1980,  1080, 1452,  312};
inline constexpr TwipRect Text6       {3624,  1080, 1452,  312};
inline constexpr TwipRect Label1      { 408,  1428, 3060,  228};
inline constexpr TwipRect Label3      {3660,  1428, 1344,  324};
inline constexpr TwipRect Text9       { 348,  1668, 1452,  312};
inline constexpr TwipRect Text8       {1992,  1668, 1452,  312};
inline constexpr TwipRect Text7       {3624,  1668, 1452,  312};
inline constexpr TwipRect R           {  24,  2028, 5112,  360};
inline constexpr TwipRect G           {  24,  2400, 5112,  360};
inline constexpr TwipRect B           {  24,  2772, 5112,  360};
inline constexpr TwipRect Label5      {5184,  1992,  468,  360};
inline constexpr TwipRect Label6      {5184,  2364,  468,  360};
inline constexpr TwipRect Label7      {5184,  2748,  468,  360};
inline constexpr TwipRect Command3    {1086,  3180, 1080,  408};
inline constexpr TwipRect Command     {2322,  3180, 1080,  408};
inline constexpr TwipRect Command2    {3570,  3180, 1080,  408};
inline constexpr TwipRect Slider1     { 528,  3720, 5208,  372};
inline constexpr TwipRect Slider2     {  48,  3696,  420, 1716};
inline constexpr TwipRect Picture2    {5772,    12, 3384, 3516};
// clang-format on

// Colours.
inline constexpr colour::ColourValue badgeRed = 0x00C0C0FF;   // light red
inline constexpr colour::ColourValue badgeGreen = 0x00C0FFC0; // light green
inline constexpr colour::ColourValue badgeCyan = 0x00FFFFC0;  // light cyan
inline constexpr colour::ColourValue fieldBackground = colour::InfoBackground;
inline constexpr colour::ColourValue panelFill = colour::InactiveBorder;

// Faces, with the metric-compatible stand-ins used where they are not installed.
inline constexpr forms::Face arial{u"Arial", u"Liberation Sans"};
inline constexpr forms::Face arialNarrow{u"Arial Narrow", u"Liberation Sans Narrow"};

// Fonts, in points.
inline constexpr double windowFont = 8.25; // the window's own, for the captions without a font
inline constexpr double fieldFont = 10.2;
inline constexpr double badgeFont = 10.8;
inline constexpr double buttonFont = 10.2;

// Sliders: range, design value, and the tick spacing (a tick for every unit would be a solid bar).
inline constexpr int channelMaximum = 255, channelTicks = 16;
inline constexpr int panMaximum = 8000, panTicks = 500;
inline constexpr int slider1Value = 1000, slider2Value = 0;
// Where the panning sliders put the clipboard picture, in twips: left = panLeft - Slider1,
// top = -Slider2.
inline constexpr double panLeft = 6000;
// Every run starts from this grey.
inline constexpr int startChannel = 243;

// Screen sampling: the timer's interval while it samples; 0 is off.
inline constexpr int samplingInterval = 10;

// The decimal entry field's background for an accepted and a refused value.
inline constexpr colour::ColourValue acceptedEntry = 0xFFFFFF; // white
inline constexpr colour::ColourValue refusedEntry = 0x0000FF;  // red

} // namespace design

#include <QStringView>

namespace design {

inline constexpr QStringView Label2Caption = u"Экспресс выбор цвета (мышкой щёлк.)";
inline constexpr QStringView Label4Caption = u"BackColor";
inline constexpr QStringView Label8Caption = u"RRGGBB";
inline constexpr QStringView Label12Caption = u"BBGGRR";
inline constexpr QStringView Label1Caption = u"Проверка значения цвета";
inline constexpr QStringView Label3Caption = u"RRGGBB";
inline constexpr QStringView Command3Caption = u"Палитра";
inline constexpr QStringView CommandCaption = u"С экрана";
inline constexpr QStringView Command2Caption = u"Из буфера";

inline constexpr QStringView copyTip = u"Кликни мышкой - для копирования значения.";
inline constexpr QStringView checkTip = u"Проверка значения цвета";
inline constexpr QStringView Command3Tip = u"Диалоговое окно для подбора цвета";
inline constexpr QStringView CommandTip = u"Отображение цвета точек экрана";
inline constexpr QStringView Command2Tip =
    u"Скопируйте соразмерный рисунок в буфер обмена при включенной программе и он отобразится "
    u"в окне выбора цвета.";

// The message that confirms a copied notation.
inline constexpr QStringView copiedMessage = u"Скопировано.";

// Names for screen readers: what each control is; its text stays its value.
inline constexpr QStringView RName = u"Красный";
inline constexpr QStringView GName = u"Зелёный";
inline constexpr QStringView BName = u"Синий";
inline constexpr QStringView Label5Name = u"Значение красного";
inline constexpr QStringView Label6Name = u"Значение зелёного";
inline constexpr QStringView Label7Name = u"Значение синего";
inline constexpr QStringView Text1Name = u"Десятичное значение цвета";
inline constexpr QStringView Text2Name = u"Литерал RRGGBB";
inline constexpr QStringView Text6Name = u"Литерал BBGGRR";
inline constexpr QStringView Text7Name = u"Цвет в веб-форме";
inline constexpr QStringView Text9Name = u"Ввод десятичного значения цвета";
inline constexpr QStringView Text8Name = u"Ввод литерала RRGGBB";
inline constexpr QStringView Slider1Name = u"Сдвиг рисунка по горизонтали";
inline constexpr QStringView Slider2Name = u"Сдвиг рисунка по вертикали";
inline constexpr QStringView Image1Name =
    u"Полоса оттенков: нажмите и ведите мышью, чтобы выбрать цвет";
inline constexpr QStringView Picture2Name =
    u"Рисунок из буфера обмена: наведите мышь, чтобы выбрать цвет";
// What a screen reader is told of a decimal entry the window does not take (it turns red).
inline constexpr QStringView refusedEntryDescription = u"Значение не принято";

} // namespace design
