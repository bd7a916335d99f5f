// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// Picking from the hue strip with a real mouse: press on the strip and drag, and the colour
// follows the strip; a plain click picks nothing and stops sampling.
#include "../picker_fixture.h"
#include "xdotool.h"

using namespace colour;

namespace {

class HueStripTest : public PickerTest
{
protected:
    // A point of the strip, `fraction` of the way along it, in the server's pixels.
    QPoint onStrip(double fraction) const
    {
        const QRect strip = window.Image1->geometry();
        const QPoint logical(strip.left() + int(fraction * strip.width()), strip.center().y());
        return window.mapToGlobal(logical) * window.devicePixelRatio();
    }
    QPoint belowPanel() const
    {
        return window.mapToGlobal(QPoint(200, 300)) * window.devicePixelRatio();
    }

    static QStringList moveTo(QPoint p)
    {
        return {QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())};
    }

    double currentHue() const
    {
        return QColor(window.R->value(), window.G->value(), window.B->value()).hsvHueF() * 360;
    }

    bool showsHueNear(double hue)
    {
        return x11::waitFor([&] {
            const QColor c(window.R->value(), window.G->value(), window.B->value());
            const double d = std::fmod(std::abs(c.hsvHueF() * 360 - hue), 360.0);
            return c.hsvSaturationF() > 0.9 && std::min(d, 360 - d) < 8;
        });
    }
};

TEST_F(HueStripTest, PressingAndDraggingFollowsTheStrip)
{
    x11::xdotool(moveTo(onStrip(0.1)));
    x11::xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
    for (double fraction : {0.2, 0.45, 0.7}) {
        x11::xdotool(moveTo(onStrip(fraction)));
        EXPECT_TRUE(x11::waitFor([&] { return window.Timer->interval() == 10; }));
        EXPECT_TRUE(showsHueNear(360 * fraction)) << fraction << ": hue " << currentHue();
    }
    // Released over the strip: its click ends sampling and the last colour stays.
    x11::xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    EXPECT_TRUE(x11::waitFor([&] { return window.Timer->interval() == 0; }));
    const Channels picked = channels();
    x11::EventCounter left(window.Image1, QEvent::Leave);
    x11::xdotool(moveTo(belowPanel()));
    ASSERT_TRUE(left.waitForNext());
    EXPECT_EQ(channels(), picked);
}

TEST_F(HueStripTest, APlainClickPicksNothingAndStopsSampling)
{
    QTest::mouseClick(window.Command, Qt::LeftButton); // sampling on, from the button
    x11::xdotool(moveTo(belowPanel()));
    ASSERT_EQ(window.Timer->interval(), 10);

    // Moving onto the strip with no button held turns sampling off (a tick may still have
    // taken the strip's colour on the way); the click then changes nothing.
    x11::xdotool(moveTo(onStrip(0.5)));
    EXPECT_TRUE(x11::waitFor([&] { return window.Timer->interval() == 0; }));
    const Channels before = channels();
    QSignalSpy clicks(window.Image1, &forms::Image::click);
    x11::xdotool({QStringLiteral("click"), QStringLiteral("1")});
    ASSERT_TRUE(clicks.wait(patience::eventMs));
    EXPECT_EQ(window.Timer->interval(), 0);
    EXPECT_EQ(channels(), before);
}

TEST_F(HueStripTest, ReleasingOutsideTheStripKeepsSampling)
{
    x11::xdotool(moveTo(onStrip(0.3)));
    x11::xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
    x11::xdotool(moveTo(onStrip(0.35)));
    ASSERT_TRUE(showsHueNear(360 * 0.35));
    x11::xdotool(moveTo(belowPanel()));
    // The strip, where the press was, receives the release wherever it happens.
    x11::EventCounter released(window.Image1, QEvent::MouseButtonRelease);
    QSignalSpy clicks(window.Image1, &forms::Image::click);
    x11::xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    ASSERT_TRUE(released.waitForNext());
    EXPECT_EQ(clicks.count(), 0);
    EXPECT_EQ(window.Timer->interval(), 10) << "no click on the strip, so sampling stays on";
    // Until the pointer next crosses the strip with no button held.
    x11::xdotool(moveTo(onStrip(0.6)));
    EXPECT_TRUE(x11::waitFor([&] { return window.Timer->interval() == 0; }));
}

} // namespace
