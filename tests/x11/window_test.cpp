// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// The window on a real X server without a window manager.
#include "../picker_fixture.h"
#include "tests/support/x11_support.h"

#include <QClipboard>
#include <QScreen>

namespace {

// Nothing would maximise the window, so it takes the screen's available area itself, and the
// clipboard's picture is in view.
TEST_F(PickerTest, WithoutAWindowManagerTheViewerTakesTheScreen)
{
    QImage picture(200, 150, QImage::Format_RGB32);
    picture.fill(qRgb(10, 200, 30));
    QGuiApplication::clipboard()->setImage(picture);
    QTest::mouseClick(window.Command2, Qt::LeftButton);
    ASSERT_TRUE(window.Picture2->isVisible());
    const QRect available = window.screen()->availableGeometry();
    EXPECT_TRUE(x11::waitFor([&] { return window.geometry() == available; }))
        << "the window stands at " << window.geometry().x() << "," << window.geometry().y()
        << " sized " << window.width() << "x" << window.height();
    EXPECT_TRUE(window.isMaximised());
    EXPECT_TRUE(window.rect().contains(window.Picture2->geometry())) << "the picture in view";
}

} // namespace
