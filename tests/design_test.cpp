// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// The window's static design as a user sees it: pictures, captions shown whole, what is in view
// at start-up, and the tab order. Run at Qt scale factors 1 to 2.
#include "picker_fixture.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

struct Hsv
{
    double hue, saturation, value;
};

Hsv hsv(QRgb rgb)
{
    const QColor c = QColor::fromRgb(rgb);
    return {c.hsvHueF() * 360.0, c.hsvSaturationF(), c.valueF()};
}

double hueDistance(double a, double b)
{
    const double d = std::fmod(std::abs(a - b), 360.0);
    return std::min(d, 360.0 - d);
}

double lightness(QRgb rgb)
{
    return QColor::fromRgb(rgb).lightnessF();
}

TEST(HueStrip, IsASweepOfFullHuesWithSoftenedEdges)
{
    QFile file(u":/images/hue_strip.bmp"_s);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_GT(bytes.size(), 30);
    EXPECT_EQ(bytes.left(2), "BM");
    EXPECT_EQ(quint8(bytes[28]) | quint8(bytes[29]) << 8, 24) << "bits per pixel";

    const QImage strip = QImage::fromData(bytes);
    ASSERT_EQ(strip.size(), QSize(475, 64));
    // Rows 3 to 60: hue 360 * x / 474 at full saturation and value, apart from the softened
    // columns at either end.
    for (int y = 2; y < 60; ++y) {
        for (int x = 2; x < 474; ++x) {
            const Hsv c = hsv(strip.pixel(x, y));
            ASSERT_LE(hueDistance(c.hue, 360.0 * x / 474), 4.0) << x << "," << y;
            ASSERT_GE(c.saturation, 0.99) << x << "," << y;
            ASSERT_GE(c.value, 0.99) << x << "," << y;
        }
    }
    const struct
    {
        int column;
        double hue;
    } landmarks[] = {{0, 0}, {79, 60}, {158, 120}, {237, 180}, {316, 240}, {395, 300}, {474, 360}};
    for (const auto &mark : landmarks)
        EXPECT_LE(hueDistance(hsv(strip.pixel(mark.column, 30)).hue, mark.hue), 4.0) << mark.column;

    for (int x = 2; x < 474; x += 17) {
        const QRgb body = strip.pixel(x, 30);
        EXPECT_GT(lightness(strip.pixel(x, 0)), lightness(body)) << "top row, column " << x;
        double previous = lightness(body);
        for (int y = 60; y < 64; ++y) {
            EXPECT_GT(lightness(strip.pixel(x, y)), previous) << "bottom rows fade, column " << x;
            previous = lightness(strip.pixel(x, y));
        }
        EXPECT_GE(previous, 0.9) << "last row nearly white, column " << x;
    }
    for (int column : {0, 1, 474})
        EXPECT_GT(lightness(strip.pixel(column, 30)), 0.55) << "softened column " << column;
}

TEST(WindowIcon, IsAConicHueSweepFilledToTheCorners)
{
    const QImage icon(u":/images/mirval.png"_s);
    ASSERT_EQ(icon.size(), QSize(48, 48));
    const struct
    {
        const char *where;
        QPoint at;
        double hue;
    } points[] = {{"right", {46, 24}, 0},         {"top", {24, 1}, 90},
                  {"left", {1, 24}, 180},         {"lower left", {8, 40}, 225},
                  {"lower right", {40, 40}, 315}, {"upper right corner", {47, 0}, 45}};
    for (const auto &p : points) {
        SCOPED_TRACE(p.where);
        const Hsv c = hsv(icon.pixel(p.at));
        EXPECT_LE(hueDistance(c.hue, p.hue), 8.0);
        EXPECT_GE(c.saturation, 0.99);
        EXPECT_GE(c.value, 0.99);
    }
}

TEST_F(PickerTest, StartUpSizeShowsStripPanelAndButtons)
{
    const QRect client = window.rect();
    for (QWidget *control : std::initializer_list<QWidget *>{
             window.Image1, window.Label2, window.Text1, window.Text6, window.Text7, window.R,
             window.B, window.Label7, window.Command3, window.Command2})
        EXPECT_TRUE(client.contains(control->geometry())) << control->metaObject()->className();
    EXPECT_GE(window.Shape1->geometry().right(), window.Label7->geometry().right());
    // The picture viewer stands right of the panel, out of the way until the window is maximised.
    EXPECT_GE(window.Picture2->x(), window.Shape1->geometry().right());
    EXPECT_FALSE(window.Picture2->isVisible());
    EXPECT_FALSE(window.Slider1->isVisible());
    EXPECT_FALSE(window.Slider2->isVisible());
    EXPECT_FALSE(window.windowIcon().isNull());
}

TEST_F(PickerTest, FontsAreArialOrTheirStandIns)
{
    const auto family = [](const QWidget *w) { return QFontInfo(w->font()).family(); };
    for (QWidget *w : std::initializer_list<QWidget *>{window.Text1, window.Label5, window.Command,
                                                       window.Label2})
        EXPECT_TRUE(family(w) == u"Arial"_s || family(w) == u"Liberation Sans"_s) << family(w);
    for (QWidget *w : std::initializer_list<QWidget *>{window.Command3, window.Command2})
        EXPECT_TRUE(family(w) == u"Arial Narrow"_s || family(w) == u"Liberation Sans Narrow"_s)
            << family(w);
}

// Every caption, badge and button text fits its control, above whatever control is placed over
// its lower part; so do typical entries.
TEST_F(PickerTest, EveryTextIsShownWhole)
{
    window.Text9->setText(u"-2147483624"_s);
    window.Text8->setText(u"&H00FFFFFF&"_s);

    struct Case
    {
        QWidget *control;
        QString text;
        double room; // width available to the text
        double height;
    };
    std::vector<Case> cases;
    const auto labelCase = [&](forms::Label *label, QWidget *below) {
        const double height = below ? below->y() - label->y() : label->height();
        cases.push_back({label, label->text(), double(label->width()), height});
    };
    labelCase(window.Label2, nullptr);
    labelCase(window.Label4, window.Text1);
    labelCase(window.Label8, window.Text2);
    labelCase(window.Label12, window.Text6);
    labelCase(window.Label1, window.Text9);
    labelCase(window.Label3, window.Text7);
    for (auto *badge : {window.Label5, window.Label6, window.Label7})
        cases.push_back({badge, u"255"_s, double(badge->width()), double(badge->height())});
    for (auto *field : {window.Text8, window.Text9})
        cases.push_back({field, field->text(), double(field->width()), double(field->height())});
    for (auto *button : {window.Command3, window.Command, window.Command2})
        cases.push_back({button, button->text(), button->width() - 8.0, double(button->height())});

    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2")
                         .arg(QLatin1StringView(c.control->metaObject()->className()), c.text)
                         .toStdString());
        const QFontMetricsF metrics(c.control->font(), c.control);
        EXPECT_LE(metrics.horizontalAdvance(c.text), c.room);
        EXPECT_LE(metrics.height(), c.height);
    }
}

// Qt's own label given the caption, alignment, font, palette and size of `label`, filling its
// background where `fills`.
void madeLike(QLabel &reference, const forms::Label *label, bool fills)
{
    reference.setText(label->text());
    reference.setAlignment(label->alignment());
    reference.setFont(label->font());
    reference.setPalette(label->palette());
    reference.setAutoFillBackground(fills);
    reference.resize(label->size());
}

// How many pixels two pictures of the same size differ in.
int differingPixels(const QImage &one, const QImage &other)
{
    int differing = 0;
    for (int y = 0; y < one.height(); ++y)
        for (int x = 0; x < one.width(); ++x)
            differing += one.pixel(x, y) != other.pixel(x, y);
    return differing;
}

// The first and last columns that hold ink: pixels at least `darker` below the background's
// lightness; with 0, every pixel that is not the background.
std::pair<int, int> inkColumns(const QImage &image, const QColor &background, int darker)
{
    int first = image.width(), last = -1;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            const QColor pixel(image.pixel(x, y));
            if (darker > 0 ? pixel.lightness() < background.lightness() - darker
                           : pixel != background) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
        }
    }
    return {first, last};
}

// Colours whose notations take every width the notation fields can be given: the hexadecimal
// digits of the first five places drawn from each class of digits of one advance in any mix, with
// every digit last (its own overhang); and decimal values of seven and eight digits with every
// first and last digit.
std::vector<colour::Channels> notationSample(const QFont &font)
{
    const QFontMetricsF metrics(font);
    std::vector<std::vector<int>> classes; // digits by advance
    std::vector<qreal> advances;
    for (int digit = 0; digit < 16; ++digit) {
        const qreal advance = metrics.horizontalAdvance(QString::number(digit, 16).toUpper());
        const auto known = std::find(advances.begin(), advances.end(), advance);
        if (known == advances.end()) {
            advances.push_back(advance);
            classes.push_back({digit});
        } else {
            classes[std::size_t(known - advances.begin())].push_back(digit);
        }
    }
    std::vector<colour::Channels> sample;
    const auto add = [&](const std::array<int, 6> &digits) {
        sample.push_back(
            {digits[0] * 16 + digits[1], digits[2] * 16 + digits[3], digits[4] * 16 + digits[5]});
    };
    // Every mix of classes over five places, in ascending class order, each class's digits taken
    // in turn so that every digit turns up.
    std::array<int, 6> digits{};
    std::array<std::size_t, 5> mix{};
    std::size_t turn = 0;
    const std::function<void(std::size_t, std::size_t)> fill = [&](std::size_t place,
                                                                   std::size_t lowest) {
        if (place == mix.size()) {
            for (std::size_t p = 0; p < mix.size(); ++p) {
                const auto &members = classes[mix[p]];
                digits[p] = members[(turn + p) % members.size()];
            }
            ++turn;
            for (int last = 0; last < 16; ++last) {
                digits[5] = last;
                add(digits);
            }
            return;
        }
        for (std::size_t c = lowest; c < classes.size(); ++c) {
            mix[place] = c;
            fill(place + 1, c);
        }
    };
    fill(0, 0);
    for (int first = 1; first <= 9; ++first) {
        for (int last = 0; last <= 9; ++last) {
            for (const int value : {first * 1000000 + last, 10000000 + first * 100000 + last}) {
                sample.push_back(colour::split(value));
            }
        }
    }
    return sample;
}

// What the notation fields draw for a sample of colours that covers every width and every last
// glyph a notation can have, and for white, black and the start-up grey: every glyph of the
// text, with a clear pixel at either edge, as wide as the same text drawn with room to spare,
// and centred; the design's face and size, condensed only where the text would not fit.
TEST_F(PickerTest, NotationsAreDrawnWholeAndCentredForEveryColour)
{
    const QFont design = window.Text2->font();
    std::vector<colour::Channels> colours = notationSample(design);
    colours.insert(colours.end(), {{255, 255, 255}, {0, 0, 0}, {243, 243, 243}});
    for (const colour::Channels &c : colours) {
        // Made current through the sliders, as a user makes it.
        window.R->setValue(c.red);
        window.G->setValue(c.green);
        window.B->setValue(c.blue);
        ASSERT_EQ(window.Text2->text(), colour::rrggbbLiteral(c));
        for (auto *field : {window.Text1, window.Text2, window.Text6, window.Text7}) {
            SCOPED_TRACE(field->text().toStdString());
            ASSERT_EQ(QFontInfo(field->font()).family(), QFontInfo(design).family());
            ASSERT_EQ(field->font().pointSizeF(), design.pointSizeF());
            QFont unstretched = field->font();
            unstretched.setStretch(QFont::Unstretched);
            const double natural = QFontMetricsF(unstretched).horizontalAdvance(field->text());
            if (natural < field->width() - 6) {
                EXPECT_EQ(field->font().stretch() % 100, 0) << "a text that fits is not condensed";
            }

            const QColor background = field->palette().color(QPalette::Base);
            const QImage drawn = field->grab().toImage();
            const auto [first, last] = inkColumns(drawn, background, 60);
            ASSERT_GE(last, 0) << "nothing drawn";
            const auto [touchedFirst, touchedLast] = inkColumns(drawn, background, 0);
            ASSERT_GT(touchedFirst, 0) << "touches the left edge";
            ASSERT_LT(touchedLast, drawn.width() - 1) << "touches the right edge";

            QImage free(drawn.width() * 2, drawn.height(), QImage::Format_RGB32);
            free.setDevicePixelRatio(drawn.devicePixelRatio());
            free.fill(background);
            {
                QPainter painter(&free);
                painter.setFont(field->font());
                painter.setPen(Qt::black);
                painter.drawText(
                    QRectF(0, 0, free.width() / free.devicePixelRatio(), field->height()),
                    Qt::AlignCenter, field->text());
            }
            const auto [freeFirst, freeLast] = inkColumns(free, background, 60);
            ASSERT_LE(std::abs((last - first) - (freeLast - freeFirst)), 1)
                << "drawn " << first << ".." << last << ", whole " << freeFirst << ".." << freeLast;
            // Off the middle by no more than the same text drawn centred with room to spare, and
            // a logical pixel: QLineEdit places a centred text at a whole one.
            const double offMiddle = (first + last - (drawn.width() - 1)) / 2.0;
            const double freeOffMiddle = (freeFirst + freeLast - (free.width() - 1)) / 2.0;
            ASSERT_LE(std::abs(offMiddle - freeOffMiddle), drawn.devicePixelRatio() + 0.5)
                << first << " " << last << " of " << drawn.width();
        }
    }
}

// A notation the window fills draws its text itself until the user takes the field up, pixel
// for pixel as the line edit draws it, for every width of notation, condensed or not.
TEST_F(PickerTest, NotationsDrawTheirTextAsTheLineEditDoes)
{
    std::vector<colour::Channels> colours = notationSample(window.Text2->font());
    colours.insert(colours.end(), {{255, 255, 255}, {0, 0, 0}, {243, 243, 243}, {17, 17, 17}});
    int condensed = 0, drawnByTheField = 0;
    // Shown as the field shows it, then handed to the line edit and shown as it shows it.
    const auto compare = [&](forms::TextBox *field) {
        const QString shown = field->text();
        SCOPED_TRACE(shown.toStdString());
        drawnByTheField += field->QLineEdit::text() != shown;
        condensed += field->font().stretch() % 100 != 0;
        const QImage drawn = field->grab().toImage();
        field->setText(shown);
        ASSERT_EQ(field->QLineEdit::text(), shown);
        const QImage lineEdits = field->grab().toImage();
        ASSERT_EQ(drawn.size(), lineEdits.size());
        ASSERT_EQ(differingPixels(drawn, lineEdits), 0)
            << "of " << drawn.width() * drawn.height() << " pixels";
    };
    for (const colour::Channels &c : colours) {
        window.ToRGB(colour::compose(c.red, c.green, c.blue));
        for (forms::TextBox *field : {window.Text1, window.Text2, window.Text6, window.Text7}) {
            ASSERT_NE(field->QLineEdit::text(), field->text()) << "drawn by the field";
            compare(field);
        }
    }
    EXPECT_GT(condensed, 0) << "condensed notations drawn too";
    // Texts from a character to past what fits, condensed or not, which the line edit scrolls:
    // where the field would not draw one as the line edit does, the line edit draws it. Last,
    // pairs the face kerns.
    drawnByTheField = 0;
    for (const bool shrink : {true, false}) {
        window.Text7->setShrinkToFit(shrink);
        for (const QString &unit : {u"8"_s, u"W"_s, u"i"_s, u"&H"_s, u"(|_)"_s, u"AVTo"_s}) {
            for (int length = 1; length <= 40; ++length) {
                window.Text7->replaceText(unit.repeated(length));
                compare(window.Text7);
            }
        }
    }
    EXPECT_GT(drawnByTheField, 80);
    // The window's fields share what they learn of a face, and only of that face: a field in a
    // larger size of it fits and draws its texts as a field alone in a window of its own does.
    QFont larger = window.Text6->font();
    larger.setPointSizeF(larger.pointSizeF() * 1.2);
    window.Text6->setFont(larger);
    forms::TextBox alone(nullptr);
    alone.setFont(larger);
    alone.setAlignment(window.Text6->alignment());
    alone.setShrinkToFit(true);
    alone.resize(window.Text6->size());
    condensed = 0;
    for (const colour::Channels &c : colours) {
        window.ToRGB(colour::compose(c.red, c.green, c.blue));
        alone.replaceText(window.Text6->text());
        ASSERT_EQ(window.Text6->font().stretch(), alone.font().stretch());
        compare(window.Text6);
        compare(window.Text2);
    }
    EXPECT_GT(condensed, 0);
    // A face that joins characters into one glyph, where the machine has one.
    if (QFontDatabase::hasFamily(u"DejaVu Sans"_s)) {
        window.Text7->setFont(QFont(u"DejaVu Sans"_s, 10));
        for (const QString &text : {u"fi"_s, u"AfiV"_s, u"office"_s, u"fifty"_s}) {
            window.Text7->replaceText(text);
            compare(window.Text7);
        }
    }
}

// A field that draws its text itself is painted by the window, over the captions it covers;
// the window shows it pixel for pixel as it shows the field's line edit with the same text,
// caption and background beside it included, condensed or not.
TEST_F(PickerTest, TheWindowPaintsTheNotationsAsItShowsTheirLineEdits)
{
    const std::array fields{window.Text1, window.Text2, window.Text6, window.Text7};
    std::vector<colour::Channels> colours = notationSample(window.Text2->font());
    colours.resize(std::min<std::size_t>(colours.size(), 24));
    colours.insert(colours.end(), {{255, 255, 255}, {0, 0, 0}, {17, 17, 17}});
    for (const colour::Channels &c : colours) {
        window.ToRGB(colour::compose(c.red, c.green, c.blue));
        SCOPED_TRACE(window.Text2->text().toStdString());
        for (forms::TextBox *field : fields)
            ASSERT_FALSE(field->updatesEnabled()) << "painted by the window";
        const QImage byTheWindow = window.grab().toImage();
        for (forms::TextBox *field : fields) {
            field->setText(field->text());
            ASSERT_TRUE(field->updatesEnabled()) << "painted by its line edit";
        }
        const QImage lineEdits = window.grab().toImage();
        ASSERT_EQ(differingPixels(byTheWindow, lineEdits), 0)
            << "of " << byTheWindow.width() * byTheWindow.height() << " pixels";
    }
}

// What the window paints unclipped at a whole scale (the notations, the panel, the strip, the
// sliders at either end and between, focused or pressed) paints nothing outside its rectangle.
TEST_F(PickerTest, WhatTheWindowPaintsUnclippedStaysInItsRectangle)
{
    const qreal ratio = window.devicePixelRatioF();
    if (ratio != std::floor(ratio))
        GTEST_SKIP() << "clipped to its device pixels at a fractional scale";
    const auto outside = [&](const QWidget *control) {
        const auto *painted = dynamic_cast<const forms::Windowless *>(control);
        EXPECT_TRUE(painted && painted->paintsWithin());
        constexpr int margin = 6;
        QImage image(
            (QSizeF(control->size().grownBy({margin, margin, margin, margin})) * ratio).toSize(),
            QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.translate(margin, margin);
        painted->paintWindowless(painter);
        painter.end();
        const QRect inside(QPoint(margin, margin) * ratio, control->size() * ratio);
        int reached = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                reached += !inside.contains(x, y) && qAlpha(image.pixel(x, y)) != 0;
        return reached;
    };
    window.ToRGB(0x80FF01);
    const std::array<const QWidget *, 6> plain{window.Text1, window.Text2,  window.Text6,
                                               window.Text7, window.Shape1, window.Image1};
    for (const QWidget *control : plain)
        EXPECT_EQ(outside(control), 0) << control->metaObject()->className();
    for (forms::Slider *slider : {window.R, window.G, window.B}) {
        SCOPED_TRACE(slider->accessibleName().toStdString());
        for (const int value : {0, 1, 128, 254, 255}) {
            slider->setValue(value);
            for (const bool focused : {false, true}) {
                if (focused)
                    slider->setFocus();
                EXPECT_EQ(outside(slider), 0) << value << (focused ? " focused" : "");
                slider->setSliderDown(true);
                EXPECT_EQ(outside(slider), 0) << value << " pressed";
                slider->setSliderDown(false);
            }
            window.Command->setFocus();
        }
    }
}

// The labels draw their captions pixel for pixel as Qt's own labels draw them, opaque or not.
TEST_F(PickerTest, LabelsDrawAsQtsLabels)
{
    window.ToRGB(0x8040C0);
    window.R->setFocus(); // two badges transparent, one opaque
    for (forms::Label *label :
         {window.Label2, window.Label4, window.Label8, window.Label12, window.Label1, window.Label3,
          window.Label5, window.Label6, window.Label7}) {
        SCOPED_TRACE(label->text().toStdString());
        QLabel reference;
        madeLike(reference, label, label->autoFillBackground());
        const QImage ours = label->grab().toImage(), qts = reference.grab().toImage();
        ASSERT_EQ(ours.size(), qts.size());
        EXPECT_EQ(differingPixels(ours, qts), 0)
            << "of " << ours.width() * ours.height() << " pixels";
    }
}

// A badge draws every value as Qt's label draws it, opaque or not, its glyphs put together from
// those of the digits.
TEST_F(PickerTest, BadgesDrawEveryValueAsQtsLabels)
{
    window.G->setFocus(); // the badges of R and B transparent
    for (int value = 0; value < 256; ++value) {
        window.ToRGB(colour::compose(value, 255 - value, (value * 7) % 256));
        for (forms::Label *badge : {window.Label5, window.Label6, window.Label7}) {
            SCOPED_TRACE(badge->text().toStdString());
            QLabel reference;
            madeLike(reference, badge, badge->backStyle() == forms::Label::Opaque);
            const QImage ours = badge->grab().toImage(), qts = reference.grab().toImage();
            ASSERT_EQ(differingPixels(ours, qts), 0)
                << "of " << ours.width() * ours.height() << " pixels";
        }
    }
}

// A caption painted again and again at its place over a background that changes, as the window
// paints the captions over its own background at every new colour, stays pixel for pixel what
// Qt's label draws there: the first paints and every later one, with the focus highlight on a
// badge or off it.
TEST_F(PickerTest, CaptionsOverAChangingBackgroundDrawAsQtsLabels)
{
    window.G->setFocus(); // the badges of R and B transparent
    const qreal ratio = window.devicePixelRatioF();
    const QSize device = (QSizeF(window.size()) * ratio).toSize();
    for (forms::Label *label : {window.Label2, window.Label5, window.Label6, window.Label4}) {
        SCOPED_TRACE(label->text().toStdString());
        QLabel reference;
        madeLike(reference, label, label->backStyle() == forms::Label::Opaque);
        for (const QRgb background :
             {0xF3F3F3u, 0x000000u, 0xFFFFFFu, 0x8040C0u, 0x20E070u, 0xC0C0C0u, 0x123456u}) {
            SCOPED_TRACE(QString::number(background, 16).toStdString());
            const auto painted = [&](const auto &paint) {
                QImage image(device, QImage::Format_ARGB32_Premultiplied);
                image.setDevicePixelRatio(ratio);
                image.fill(background | 0xFF000000u);
                QPainter painter(&image);
                paint(painter);
                painter.end();
                return image.copy(QRect((QPointF(label->pos()) * ratio).toPoint(),
                                        (QSizeF(label->size()) * ratio).toSize()));
            };
            const QImage ours = painted([&](QPainter &painter) {
                painter.translate(label->pos());
                painter.setClipRect(QRect(QPoint(0, 0), label->size()));
                label->paintWindowless(painter);
            });
            const QImage qts = painted([&](QPainter &painter) {
                reference.render(&painter, label->pos(), QRegion(), QWidget::DrawChildren);
            });
            ASSERT_EQ(differingPixels(ours, qts), 0)
                << "of " << ours.width() * ours.height() << " pixels";
        }
    }
}

TEST_F(PickerTest, TabReachesEveryControlInDesignOrder)
{
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, patience::eventMs));
    // The first control of the tab order has the focus, so its badge alone is highlighted.
    ASSERT_EQ(QApplication::focusWidget(), window.R);
    EXPECT_EQ(window.Label5->backStyle(), forms::Label::Opaque);
    EXPECT_EQ(window.Label6->backStyle(), forms::Label::Transparent);

    const auto cycle = [&] {
        std::vector<QWidget *> seen{QApplication::focusWidget()};
        for (int i = 0; i < 20; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            if (QApplication::focusWidget() == seen.front())
                break;
            seen.push_back(QApplication::focusWidget());
        }
        return seen;
    };
    EXPECT_EQ(cycle(),
              (std::vector<QWidget *>{window.R, window.G, window.B, window.Text1, window.Text2,
                                      window.Text6, window.Command2, window.Command3, window.Text7,
                                      window.Text8, window.Text9, window.Command}));

    // With the panning sliders shown they follow at the end.
    window.Slider1->show();
    window.Slider2->show();
    const auto withPan = cycle();
    ASSERT_EQ(withPan.size(), 14u);
    EXPECT_EQ(withPan[12], window.Slider1);
    EXPECT_EQ(withPan[13], window.Slider2);
}

TEST_F(PickerTest, LabelsNeverTakeTheFocus)
{
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, patience::eventMs));
    window.Text2->setFocus();
    for (auto *label : {window.Label1, window.Label2, window.Label3, window.Label4, window.Label8,
                        window.Label12}) {
        QTest::mouseClick(label, Qt::LeftButton);
        EXPECT_EQ(QApplication::focusWidget(), window.Text2);
    }
    QTest::mouseClick(window.Label5, Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), window.R) << "a badge hands the focus to its slider";
}

} // namespace
