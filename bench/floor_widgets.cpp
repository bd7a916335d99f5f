// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// The stock-widget floor for sampling a colour that changes every tick: the picker's window made
// of Qt's own widgets at the design's places (a picture label, a panel, nine labels, six line
// edits, three sliders, three buttons), refreshed plainly at every new colour: the window's
// background (its palette), the three badges, the three sliders and the four notations set
// afresh. What the
// picker spends beyond the painting floor and below this is what its own painting saves.
#include "colour/colour.h"
#include "floor_sampling.h"
#include "picker/design.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QWidget>

#include <array>

namespace {

template<typename Widget> Widget *placed(QWidget *window, const forms::TwipRect &place)
{
    auto *widget = new Widget(window);
    widget->setGeometry(place.toPixels());
    return widget;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("floor"));
    window.resize(397, 340);
    window.setAutoFillBackground(true);

    QImage strip(380, 31, QImage::Format_RGB32);
    for (int x = 0; x < strip.width(); ++x)
        for (int y = 0; y < strip.height(); ++y)
            strip.setPixelColor(x, y, QColor::fromHsv(x * 359 / strip.width(), 255, 255));
    placed<QLabel>(&window, design::Image1)->setPixmap(QPixmap::fromImage(strip));
    auto *panel = placed<QFrame>(&window, design::Shape1);
    panel->setAutoFillBackground(true);
    panel->setPalette(QColor(0xC8, 0xC8, 0xC8));
    const std::pair<forms::TwipRect, QStringView> captions[] = {
        {design::Label2, design::Label2Caption}, {design::Label4, design::Label4Caption},
        {design::Label8, design::Label8Caption}, {design::Label12, design::Label12Caption},
        {design::Label1, design::Label1Caption}, {design::Label3, design::Label3Caption}};
    for (const auto &[place, caption] : captions) {
        auto *label = placed<QLabel>(&window, place);
        label->setText(caption.toString());
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    }
    std::array<QLineEdit *, 6> fields{};
    const forms::TwipRect fieldPlaces[] = {design::Text1, design::Text2, design::Text6,
                                           design::Text7, design::Text9, design::Text8};
    for (std::size_t i = 0; i < fields.size(); ++i) {
        fields[i] = placed<QLineEdit>(&window, fieldPlaces[i]);
        fields[i]->setFrame(false);
        fields[i]->setAlignment(Qt::AlignCenter);
    }
    std::array<QSlider *, 3> sliders{};
    std::array<QLabel *, 3> badges{};
    const forms::TwipRect sliderPlaces[] = {design::R, design::G, design::B};
    const forms::TwipRect badgePlaces[] = {design::Label5, design::Label6, design::Label7};
    for (std::size_t i = 0; i < 3; ++i) {
        sliders[i] = new QSlider(Qt::Horizontal, &window);
        sliders[i]->setGeometry(sliderPlaces[i].toPixels());
        sliders[i]->setRange(0, 255);
        sliders[i]->setTickPosition(QSlider::TicksBothSides);
        sliders[i]->setTickInterval(16);
        badges[i] = placed<QLabel>(&window, badgePlaces[i]);
        badges[i]->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    }
    badges[0]->setAutoFillBackground(true);
    const std::pair<forms::TwipRect, QStringView> buttons[] = {
        {design::Command3, design::Command3Caption},
        {design::Command, design::CommandCaption},
        {design::Command2, design::Command2Caption}};
    for (const auto &[place, caption] : buttons)
        placed<QPushButton>(&window, place)->setText(caption.toString());
    // The controls keep their own colours, as the picker's do: a new background repaints what
    // shows it, not every control through the palette handed down.
    for (QWidget *child : window.findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        child->setPalette(child->palette());
    window.show();

    colour::ColourValue shown = -1;
    const FloorSampling sampling(&window, [&](colour::ColourValue pixel) {
        if (pixel == shown)
            return;
        shown = pixel;
        const colour::Channels c = colour::split(shown);
        window.setPalette(QColor(c.red, c.green, c.blue));
        const int channel[] = {c.red, c.green, c.blue};
        for (std::size_t i = 0; i < 3; ++i) {
            sliders[i]->setValue(channel[i]);
            badges[i]->setText(QString::number(channel[i]));
        }
        fields[0]->setText(colour::decimalForm(shown));
        fields[1]->setText(colour::rrggbbLiteral(c));
        fields[2]->setText(colour::bbggrrLiteral(c));
        fields[3]->setText(colour::webForm(c));
    });
    return app.exec();
}
