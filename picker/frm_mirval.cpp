#include "picker/frm_mirval.h"

#include "picker/design.h"
#include "platform/application.h"
#include "platform/failure.h"
#include "platform/fonts.h"

#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPixmap>

#include <tuple>
#include <utility>

using namespace colour;
using platform::attempt;

namespace {

template<typename Control> Control *made(QWidget *window, const platform::TwipRect &place)
{
    auto *control = new Control(window);
    platform::place(control, place);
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

platform::Slider *slider(QWidget *window, const platform::TwipRect &place, Qt::Orientation o,
                         int maximum, int ticks)
{
    auto *control = new platform::Slider(o, 0, maximum, ticks, window);
    platform::place(control, place);
    return control;
}

} // namespace

FRM_MIRVAL::FRM_MIRVAL(QWidget *parent)
    : platform::Form(platform::arial(design::windowFont), parent),
      Image1(made<platform::Image>(this, design::Image1)),
      Shape1(made<platform::Shape>(this, design::Shape1)),
      Label2(made<platform::Label>(this, design::Label2)),
      Label4(made<platform::Label>(this, design::Label4)),
      Label8(made<platform::Label>(this, design::Label8)),
      Label12(made<platform::Label>(this, design::Label12)),
      Text1(made<platform::TextBox>(this, design::Text1)),
      Text2(made<platform::TextBox>(this, design::Text2)),
      Text6(made<platform::TextBox>(this, design::Text6)),
      Label1(made<platform::Label>(this, design::Label1)),
      Label3(made<platform::Label>(this, design::Label3)),
      Text9(made<platform::TextBox>(this, design::Text9)),
      Text8(made<platform::TextBox>(this, design::Text8)),
      Text7(made<platform::TextBox>(this, design::Text7)),
      R(slider(this, design::R, Qt::Horizontal, design::channelMaximum, design::channelTicks)),
      G(slider(this, design::G, Qt::Horizontal, design::channelMaximum, design::channelTicks)),
      B(slider(this, design::B, Qt::Horizontal, design::channelMaximum, design::channelTicks)),
      Label5(made<platform::Label>(this, design::Label5)),
      Label6(made<platform::Label>(this, design::Label6)),
      Label7(made<platform::Label>(this, design::Label7)),
      Command3(made<QPushButton>(this, design::Command3)),
      Command(made<QPushButton>(this, design::Command)),
      Command2(made<QPushButton>(this, design::Command2)),
      Slider1(slider(this, design::Slider1, Qt::Horizontal, design::panMaximum, design::panTicks)),
      Slider2(slider(this, design::Slider2, Qt::Vertical, design::panMaximum, design::panTicks)),
      Picture2(new platform::PictureBox(this)), Timer(new platform::Timer(this)),
      CD1(new platform::ColorDialog(this))
{
    setUpDesign();

    connect(this, &platform::Form::load, this, &FRM_MIRVAL::Form_Load);

    // Each channel slider refreshes while its thumb is dragged and when its value changes; the
    // one that takes the focus has its badge highlighted, and a click on a badge gives its
    // slider the focus.
    const std::pair<platform::Slider *, platform::Label *> channels[] = {
        {R, Label5}, {G, Label6}, {B, Label7}};
    for (const auto &entry : channels) {
        platform::Slider *const channel = entry.first;
        platform::Label *const badge = entry.second;
        connect(channel, &platform::Slider::change, this, &FRM_MIRVAL::MIRVAL1);
        connect(channel, &platform::Slider::scroll, this, &FRM_MIRVAL::MIRVAL1);
        connect(channel, &platform::Slider::gotFocus, this,
                [this, badge] { channel_GotFocus(badge); });
        connect(badge, &platform::Label::click, this,
                [channel] { attempt([&] { channel->setFocus(Qt::OtherFocusReason); }); });
    }
}

void FRM_MIRVAL::setUpDesign()
{
    resize(platform::toPixels(design::clientWidth), platform::toPixels(design::clientHeight));
    setWindowIcon(
        QIcon(QPixmap::fromImage(embedded(QStringLiteral(":/images/mirval.png"), "png"))));

    // The strip and the panel were made first, so every other control is drawn over them.
    Image1->setPicture(embedded(QStringLiteral(":/images/hue_strip.bmp"), "bmp"));
    Image1->setAccessibleName(design::Label2Caption.toString());
    Shape1->setFillColor(design::panelFill);

    const std::pair<platform::Label *, QStringView> captions[] = {
        {Label2, design::Label2Caption}, {Label4, design::Label4Caption},
        {Label8, design::Label8Caption}, {Label12, design::Label12Caption},
        {Label1, design::Label1Caption}, {Label3, design::Label3Caption}};
    for (auto [label, caption] : captions)
        label->setText(caption.toString());

    // The six fields: information-tip background, no border, centred text.
    const std::pair<platform::TextBox *, QStringView> fields[] = {
        {Text1, design::copyTip},  {Text2, design::copyTip},  {Text6, design::copyTip},
        {Text9, design::checkTip}, {Text8, design::checkTip}, {Text7, design::checkTip}};
    for (auto [field, tip] : fields) {
        field->setBackColor(design::fieldBackground);
        field->setFrame(false);
        field->setAlignment(Qt::AlignCenter);
        field->setFont(platform::arial(design::fieldFont));
        field->setToolTip(tip.toString());
    }
    // Screen readers name each field after the caption above it.
    Label4->setBuddy(Text1);
    Label8->setBuddy(Text2);
    Label12->setBuddy(Text6);
    Label1->setBuddy(Text9);
    Label3->setBuddy(Text7);
    Text8->setAccessibleName(design::Label8Caption.toString());

    const std::pair<platform::Label *, ColourValue> badges[] = {
        {Label5, design::badgeRed}, {Label6, design::badgeGreen}, {Label7, design::badgeCyan}};
    for (auto [badge, tint] : badges) {
        badge->setFont(platform::arial(design::badgeFont));
        badge->setBackColor(tint);
        badge->setBackStyle(platform::Label::Opaque);
    }

    R->setAccessibleName(QStringLiteral("Красный"));
    G->setAccessibleName(QStringLiteral("Зелёный"));
    B->setAccessibleName(QStringLiteral("Синий"));

    const std::tuple<QPushButton *, QStringView, QStringView, QFont> buttons[] = {
        {Command3, design::Command3Caption, design::Command3Tip,
         platform::arialNarrow(design::buttonFont)},
        {Command, design::CommandCaption, design::CommandTip, platform::arial(design::buttonFont)},
        {Command2, design::Command2Caption, design::Command2Tip,
         platform::arialNarrow(design::buttonFont)}};
    for (const auto &[button, caption, tip, font] : buttons) {
        button->setText(caption.toString());
        button->setToolTip(tip.toString());
        button->setFont(font);
        button->setAutoDefault(false);
    }

    Slider1->setValue(design::slider1Value);
    Slider2->setValue(design::slider2Value);
    Slider1->setAccessibleName(QStringLiteral("Сдвиг рисунка по горизонтали"));
    Slider2->setAccessibleName(QStringLiteral("Сдвиг рисунка по вертикали"));
    Slider1->hide();
    Slider2->hide();

    Picture2->setBounds(design::Picture2);
    Picture2->setBackColor(colour::InfoBackground);
    Picture2->setForeColor(colour::WindowText);
    Picture2->setFocusPolicy(Qt::NoFocus);
    Picture2->setAccessibleName(design::Command2Caption.toString());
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
        setCaption(QStringLiteral("ver.%1.%2.%3")
                       .arg(platform::application::major)
                       .arg(platform::application::minor)
                       .arg(platform::application::revision));
        // Each set changes the slider from its design value 0 and so refreshes the window.
        R->setValue(243);
        G->setValue(243);
        B->setValue(243);
    });
}

void FRM_MIRVAL::MIRVAL1()
{
    attempt([&] {
        // The thumbs' places: while a thumb is dragged it runs ahead of the value it will commit.
        const Channels c{R->sliderPosition(), G->sliderPosition(), B->sliderPosition()};
        Label5->setText(QString::number(c.red));
        Label6->setText(QString::number(c.green));
        Label7->setText(QString::number(c.blue));
        setBackColor(compose(c));
        Text1->replaceText(decimalForm(backColor()));
        Text2->replaceText(rrggbbLiteral(c));
        Text6->replaceText(bbggrrLiteral(c));
        Text7->replaceText(webForm(c));
    });
    emit refreshed();
}

void FRM_MIRVAL::ToRGB(ColourValue colour)
{
    attempt([&] {
        // The channels come from the split, never read back from the sliders in between.
        const Channels c = split(colour);
        R->setValue(c.red);
        G->setValue(c.green);
        B->setValue(c.blue);
    });
}

void FRM_MIRVAL::MIRVAL_IN(ColourValue colour)
{
    setBackColor(colour);
    ToRGB(backColor());
    MIRVAL1();
}

void FRM_MIRVAL::channel_GotFocus(const platform::Label *badge)
{
    attempt([&] {
        for (platform::Label *each : {Label5, Label6, Label7})
            each->setBackStyle(each == badge ? platform::Label::Opaque
                                             : platform::Label::Transparent);
    });
}
