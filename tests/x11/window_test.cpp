// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// The window on a real X server without a window manager, and what it tells a screen reader
// that listens there.
#include "../picker_fixture.h"
#include "tests/support/x11_support.h"

#include <QAccessible>
#include <QAccessibleTextUpdateEvent>
#include <QClipboard>
#include <QScreen>

using namespace Qt::Literals::StringLiterals;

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

// Run where a screen reader listens (with_screen_reader_bus).
class ScreenReaderTest : public PickerTest
{};

// Every new text of a notation is told as any line edit tells it, and the line edit holds it.
TEST_F(ScreenReaderTest, HearsEveryNewTextOfANotation)
{
    // Qt's screen-reader bridge listens once it has found the accessibility bus.
    ASSERT_TRUE(QTest::qWaitFor([] { return QAccessible::isActive(); }, patience::eventMs))
        << "the accessibility bus is not found";
    static QStringList told;
    told.clear();
    const auto previous = QAccessible::installUpdateHandler([](QAccessibleEvent *event) {
        if (event->type() == QAccessible::TextUpdated && event->object()->objectName() == u"Text2")
            told.append(static_cast<QAccessibleTextUpdateEvent *>(event)->textInserted());
    });
    window.Text2->setObjectName(u"Text2"_s);
    window.ToRGB(colour::compose(1, 2, 3));
    QAccessible::installUpdateHandler(previous);
    ASSERT_FALSE(told.isEmpty());
    EXPECT_EQ(told.back(), u"&H00010203&"_s);
    EXPECT_EQ(window.Text2->QLineEdit::text(), u"&H00010203&"_s) << "the line edit's own text";
}

} // namespace
