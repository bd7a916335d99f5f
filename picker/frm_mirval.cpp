// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

#include "picker/frm_mirval.h"

#include "picker/design.h"
#include "platform/failure/failure.h"
#include "platform/forms/application.h"
#include "platform/forms/fonts.h"

#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPixmap>

#include <tuple>
#include <utility>

using namespace colour;
using failure::attempt;

namespace {

template<typename Control> Control *made(QWidget *window, const forms::TwipRect &place)
{
    auto *control = new Control(window);
    forms::place(control, place);
    return control;
}

forms::Slider *slider(QWidget *window, const forms::TwipRect &place, Qt::Orientation o, int maximum,
                      int ticks)
{
    auto *control = new forms::Slider(o, 0, maximum, ticks, window);
    forms::place(control, place);
    return control;
}

// An embedded picture of a known format, read without Qt loading every image plugin to ask
// whether it knows the format better, which would cost start-up several milliseconds.
QImage embedded(const QString &path, const char *format)
{
    QImageReader reader(path, format);
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

} // namespace

FRM_MIRVAL::FRM_MIRVAL(QWidget *parent)
    : forms::Form(forms::font(design::arial, design::windowFont), parent),
      Image1(made<forms::Image>(this, design::Image1)),
      Label2(made<forms::Label>(this, design::Label2)),
      Shape1(made<forms::Shape>(this, design::Shape1)),
      Label4(made<forms::Label>(this, design::Label4)),
      Label8(made<forms::Label>(this, design::Label8)),
      Label12(made<forms::Label>(this, design::Label12)),
      Text1(made<forms::TextBox>(this, design::Text1)),
      Text2(made<forms::TextBox>(this, design::Text2)),
      Text6(made<forms::TextBox>(this, design::Text6)),
      Label1(made<forms::Label>(this, design::Label1)),
      Label3(made<forms::Label>(this, design::Label3)),
      Text9(made<forms::TextBox>(this, design::Text9)),
      Text8(made<forms::TextBox>(this, design::Text8)),
      Text7(made<forms::TextBox>(this, design::Text7)),
      R(slider(this, design::R, Qt::Horizontal, design::channelMaximum, design::channelTicks)),
      G(slider(this, design::G, Qt::Horizontal, design::channelMaximum, design::channelTicks)),
      B(slider(this, design::B, Qt::Horizontal, design::channelMaximum, design::channelTicks)),
      Label5(made<forms::Label>(this, design::Label5)),
      Label6(made<forms::Label>(this, design::Label6)),
      Label7(made<forms::Label>(this, design::Label7)),
      Command3(made<forms::CommandButton>(this, design::Command3)),
      Command(made<forms::CommandButton>(this, design::Command)),
      Command2(made<forms::CommandButton>(this, design::Command2)),
      Slider1(slider(this, design::Slider1, Qt::Horizontal, design::panMaximum, design::panTicks)),
      Slider2(slider(this, design::Slider2, Qt::Vertical, design::panMaximum, design::panTicks)),
      Picture2(new forms::PictureBox(this)), Timer(new forms::Timer(this)),
      CD1(new forms::ColourDialog(this))
{
    setUpDesign();

    connect(this, &forms::Form::load, this, &FRM_MIRVAL::Form_Load);

    // Each channel slider refreshes while its thumb is dragged and when its value changes; the
    // one that takes the focus has its badge highlighted, and a click on a badge gives its
    // slider the focus.
    const std::pair<forms::Slider *, forms::Label *> channels[] = {
        {R, Label5}, {G, Label6}, {B, Label7}};
    for (const auto &[channel, badge] : channels) {
        connect(channel, &forms::Slider::change, this, &FRM_MIRVAL::MIRVAL1);
        connect(channel, &forms::Slider::scroll, this, &FRM_MIRVAL::MIRVAL1);
        connect(channel, &forms::Slider::gotFocus, this,
                [this, badge = badge] { channel_GotFocus(badge); });
        connect(badge, &forms::Label::click, this,
                [channel = channel] { attempt([&] { channel->setFocus(Qt::OtherFocusReason); }); });
    }
}

void FRM_MIRVAL::setUpDesign()
{
    resize(forms::toPixels(design::clientWidth), forms::toPixels(design::clientHeight));
    setWindowIcon(
        QIcon(QPixmap::fromImage(embedded(QStringLiteral(":/images/mirval.png"), "png"))));

    // Drawing order, back to front: the strip and the panel behind everything, the captions
    // over the panel, the fields over the captions' lower parts, the picture viewer, when it is
    // panned there, over the fields, sliders and badges, and the three buttons and the two pan
    // sliders over the picture, so that however far it is panned it can be panned back or left.
    // clang-format off
    QWidget *const drawingOrder[] = {
        Image1, Shape1,
        Label2, Label4, Label8, Label12, Label1, Label3,
        Text1, Text2, Text6, Text9, Text8, Text7,
        R, G, B, Label5, Label6, Label7,
        Picture2,
        Command3, Command, Command2, Slider1, Slider2};
    // clang-format on
    for (QWidget *control : drawingOrder)
        control->raise();

    Image1->setPicture(embedded(QStringLiteral(":/images/hue_strip.bmp"), "bmp"));
    Image1->setAccessibleName(design::Image1Name.toString());
    Shape1->setFillColour(design::panelFill);

    const std::pair<forms::Label *, QStringView> captions[] = {
        {Label2, design::Label2Caption}, {Label4, design::Label4Caption},
        {Label8, design::Label8Caption}, {Label12, design::Label12Caption},
        {Label1, design::Label1Caption}, {Label3, design::Label3Caption}};
    for (auto [label, caption] : captions)
        label->setCaption(caption.toString());

    // The six fields: information-tip background, centred text (and, as every field, no border).
    const std::pair<forms::TextBox *, QStringView> fields[] = {
        {Text1, design::copyTip},  {Text2, design::copyTip},  {Text6, design::copyTip},
        {Text9, design::checkTip}, {Text8, design::checkTip}, {Text7, design::checkTip}};
    for (auto [field, tip] : fields) {
        field->setBackColour(design::fieldBackground);
        field->setAlignment(Qt::AlignCenter);
        field->setFont(forms::font(design::arial, design::fieldFont));
        field->setToolTip(tip.toString());
    }
    // The notations are shown whole for every colour, and so is every entry as long as the
    // notations: with whole-pixel glyph advances (GDI's on Windows) "&H00FFFFFF&" is a pixel
    // wider than its field.
    for (forms::TextBox *field : {Text1, Text2, Text6, Text7, Text9, Text8})
        field->setShrinkToFit(true);
    // Screen readers: each field named for what it holds, its text its value, and each caption
    // linked to the field below it.
    const std::pair<forms::TextBox *, QStringView> fieldNames[] = {
        {Text1, design::Text1Name}, {Text2, design::Text2Name}, {Text6, design::Text6Name},
        {Text7, design::Text7Name}, {Text9, design::Text9Name}, {Text8, design::Text8Name}};
    for (auto [field, name] : fieldNames)
        field->setAccessibleName(name.toString());
    Label4->setBuddy(Text1);
    Label8->setBuddy(Text2);
    Label12->setBuddy(Text6);
    Label1->setBuddy(Text9);
    Label3->setBuddy(Text7);
    Label2->setBuddy(Image1);

    const std::tuple<forms::Label *, ColourValue, forms::Slider *, QStringView> badges[] = {
        {Label5, design::badgeRed, R, design::Label5Name},
        {Label6, design::badgeGreen, G, design::Label6Name},
        {Label7, design::badgeCyan, B, design::Label7Name}};
    for (const auto &[badge, tint, channel, name] : badges) {
        badge->setFont(forms::font(design::arial, design::badgeFont));
        badge->setBackColour(tint);
        badge->setBackStyle(forms::Label::Opaque);
        // Named by its channel, its figure its value, and linked to its slider.
        badge->setAccessibleName(name.toString());
        badge->setBuddy(channel);
    }

    R->setAccessibleName(design::RName.toString());
    G->setAccessibleName(design::GName.toString());
    B->setAccessibleName(design::BName.toString());

    const std::tuple<forms::CommandButton *, QStringView, QStringView, QFont> buttons[] = {
        {Command3, design::Command3Caption, design::Command3Tip,
         forms::font(design::arialNarrow, design::buttonFont)},
        {Command, design::CommandCaption, design::CommandTip,
         forms::font(design::arial, design::buttonFont)},
        {Command2, design::Command2Caption, design::Command2Tip,
         forms::font(design::arialNarrow, design::buttonFont)}};
    for (const auto &[button, caption, tip, font] : buttons) {
        button->setText(caption.toString());
        button->setToolTip(tip.toString());
        button->setFont(font);
    }

    Slider1->setValue(design::slider1Value);
    Slider2->setValue(design::slider2Value);
    Slider1->setAccessibleName(design::Slider1Name.toString());
    Slider2->setAccessibleName(design::Slider2Name.toString());
    Slider1->hide();
    Slider2->hide();

    Picture2->setBounds(design::Picture2);
    Picture2->setBackColour(colour::InfoBackground);
    Picture2->setFocusPolicy(Qt::NoFocus);
    Picture2->setAccessibleName(design::Picture2Name.toString());
    Picture2->hide();

    // Tab order; labels and the picture keep their places in it but never take the focus.
    QWidget *const order[] = {R,        G,     B,     Text1, Text2,   Text6,   Command2, Picture2,
                              Command3, Text7, Text8, Text9, Command, Slider1, Slider2};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void FRM_MIRVAL::Form_Load()
{
    attempt([&] {
        setOuterGeometry(design::startUp);
        setCaption(QStringLiteral("ver.") + forms::application::versionText());
        // Each set changes the slider from its design value 0 and so refreshes the window.
        setChannels({design::startChannel, design::startChannel, design::startChannel});
    });
}

void FRM_MIRVAL::MIRVAL1()
{
    if (m_refreshesHeld > 0) {
        m_refreshDue = true;
        return;
    }
    attempt([&] {
        // The thumbs' places: while a thumb is dragged it runs ahead of the value it will commit.
        const Channels c{R->sliderPosition(), G->sliderPosition(), B->sliderPosition()};
        Label5->setCaption(QString::number(c.red));
        Label6->setCaption(QString::number(c.green));
        Label7->setCaption(QString::number(c.blue));
        setBackColour(compose(c));
        Text1->replaceText(decimalForm(backColour()));
        Text2->replaceText(rrggbbLiteral(c));
        Text6->replaceText(bbggrrLiteral(c));
        Text7->replaceText(webForm(c));
    });
    emit refreshed();
}

FRM_MIRVAL::RefreshOnce::RefreshOnce(FRM_MIRVAL &window) : m_window(window)
{
    ++m_window.m_refreshesHeld;
}

FRM_MIRVAL::RefreshOnce::~RefreshOnce()
{
    if (--m_window.m_refreshesHeld == 0 && std::exchange(m_window.m_refreshDue, false))
        m_window.MIRVAL1();
}

void FRM_MIRVAL::ToRGB(ColourValue colour)
{
    // The channels come from the split, never read back from the sliders in between.
    attempt([&] { setChannels(split(colour)); });
}

void FRM_MIRVAL::MIRVAL_IN(ColourValue colour)
{
    setBackColour(colour);
    ToRGB(backColour());
    MIRVAL1();
}

void FRM_MIRVAL::setChannels(Channels channels)
{
    R->setValue(channels.red);
    G->setValue(channels.green);
    B->setValue(channels.blue);
}

void FRM_MIRVAL::setSampling(bool on)
{
    Timer->setInterval(on ? design::samplingInterval : 0);
}

bool FRM_MIRVAL::isSampling() const
{
    return Timer->interval() != 0;
}

void FRM_MIRVAL::setPanSlidersVisible(bool visible)
{
    Slider1->setVisible(visible);
    Slider2->setVisible(visible);
}

void FRM_MIRVAL::channel_GotFocus(const forms::Label *badge)
{
    attempt([&] {
        for (forms::Label *each : {Label5, Label6, Label7})
            each->setBackStyle(each == badge ? forms::Label::Opaque : forms::Label::Transparent);
    });
}
