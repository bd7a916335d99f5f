// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// The clipboard picture viewer and the palette dialog, with a tiny picture of known colours.
#include "picker_fixture.h"
#include "platform/desktop/colours.h"

#include <QClipboard>
#include <QColorDialog>
#include <QDir>
#include <QFileInfo>
#include <QMimeData>
#include <QPushButton>

using namespace colour;

namespace {

// 4 x 3 pixels, every one a colour of its own; the last one half transparent.
QImage fixture()
{
    QImage image(4, 3, QImage::Format_ARGB32);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            image.setPixel(x, y, qRgb(40 * x + 10, 60 * y + 20, 200 - 30 * x - 50 * y));
    image.setPixel(3, 2, qRgba(255, 255, 255, 0));
    return image;
}

class ViewerTest : public PickerTest
{
protected:
    void openViewerWith(const QImage &picture)
    {
        QGuiApplication::clipboard()->setImage(picture);
        QTest::mouseClick(window.Command2, Qt::LeftButton);
    }

    // The pointer over the picture at the centre of its pixel (x, y).
    void hover(int x, int y, Qt::MouseButtons held = Qt::NoButton)
    {
        sendMouse(window.Picture2, QEvent::MouseMove, QPointF(x + 0.5, y + 0.5), Qt::NoButton,
                  held);
    }

    void click(forms::Slider *slider)
    {
        const QPoint grip = thumbRect(slider).center();
        QTest::mouseClick(slider, Qt::LeftButton, {}, grip);
    }
};

TEST_F(ViewerTest, OpensMaximisedWithThePictureAtItsPlace)
{
    window.Timer->setInterval(10);
    openViewerWith(fixture());
    EXPECT_TRUE(window.isMaximised());
    EXPECT_TRUE(window.Slider1->isVisible());
    EXPECT_TRUE(window.Slider2->isVisible());
    EXPECT_EQ(window.Timer->interval(), 0) << "sampling stops";
    ASSERT_TRUE(window.Picture2->isVisible());
    EXPECT_EQ(window.Picture2->left(), 5772);
    EXPECT_EQ(window.Picture2->top(), 12);
    EXPECT_EQ(window.Picture2->geometry(), QRect(385, 1, 4, 3)) << "the picture's own size";
}

TEST_F(ViewerTest, HoveringMakesThePixelUnderThePointerCurrent)
{
    const QImage picture = fixture();
    openViewerWith(picture);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) {
            hover(x, y, (x + y) % 2 ? Qt::LeftButton : Qt::NoButton);
            // The transparent pixel shows the box's own background, the information-tip colour.
            const QRgb expected = (x == 3 && y == 2)
                                      ? desktop::backgroundColour(colour::InfoBackground).rgb()
                                      : picture.pixel(x, y);
            EXPECT_EQ(channels(), (Channels{qRed(expected), qGreen(expected), qBlue(expected)}))
                << x << "," << y;
        }
    }

    // Dragged beyond the picture, the read gives -1, which is white.
    sendMouse(window.Picture2, QEvent::MouseMove, QPointF(-3, 40), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(channels(), (Channels{255, 255, 255}));
    EXPECT_EQ(window.Picture2->point(-1, 0), -1);
    EXPECT_EQ(window.Picture2->point(60, 0), -1);
}

TEST_F(ViewerTest, PanningSlidersMoveThePictureOnTheirClick)
{
    openViewerWith(fixture());
    click(window.Slider1); // at its design value 1000
    EXPECT_EQ(window.Picture2->left(), 5000);
    EXPECT_EQ(window.Picture2->x(), 333);

    window.Slider1->setValue(8000);
    EXPECT_EQ(window.Picture2->left(), 5000) << "a value alone moves nothing";
    click(window.Slider1);
    EXPECT_EQ(window.Picture2->left(), -2000);
    EXPECT_EQ(window.Picture2->x(), -133);

    window.Slider1->setFocus();
    QTest::keyClick(window.Slider1, Qt::Key_Home);
    EXPECT_EQ(window.Slider1->value(), 0);
    EXPECT_EQ(window.Picture2->left(), -2000) << "keyboard steps move nothing until a click";
    click(window.Slider1);
    EXPECT_EQ(window.Picture2->left(), 6000);

    click(window.Slider2); // at its design value 0
    EXPECT_EQ(window.Picture2->top(), 0);
    window.Slider2->setValue(8000);
    click(window.Slider2);
    EXPECT_EQ(window.Picture2->top(), -8000);
    // The vertical slider has its minimum at the top: the thumb at 8000 stands low.
    EXPECT_GT(thumbRect(window.Slider2).center().y(), window.Slider2->height() / 2);
}

TEST_F(ViewerTest, PanSlidersStayAboveAPicturePannedUnderThem)
{
    // A picture of one colour, larger than the window, panned left under both sliders.
    const QRgb magenta = qRgb(255, 0, 255);
    QImage large(1200, 900, QImage::Format_RGB32);
    large.fill(magenta);
    openViewerWith(large);
    window.Slider1->setValue(8000);
    click(window.Slider1);
    ASSERT_EQ(window.Picture2->left(), -2000);
    for (forms::Slider *slider : {window.Slider1, window.Slider2})
        ASSERT_TRUE(window.Picture2->geometry().contains(slider->geometry()));

    // Each is shown: its groove, thumb and ticks, not the picture alone.
    const QImage shown = window.grab().toImage();
    const qreal ratio = shown.devicePixelRatio();
    for (forms::Slider *slider : {window.Slider1, window.Slider2}) {
        // Within the window: the vertical one reaches below it.
        const QRect place =
            QRectF(QPointF(slider->pos()) * ratio, QSizeF(slider->size()) * ratio).toAlignedRect() &
            shown.rect();
        int drawn = 0;
        for (int y = place.top(); y <= place.bottom(); ++y)
            for (int x = place.left(); x <= place.right(); ++x)
                drawn += shown.pixel(x, y) != magenta;
        EXPECT_GT(drawn, place.width() + place.height()) << slider->objectName().toStdString();
    }

    // Each takes a click, and pans the picture back; elsewhere the picture picks and closes.
    window.Slider1->setValue(0);
    click(window.Slider1);
    EXPECT_EQ(window.Picture2->left(), 6000);
    EXPECT_TRUE(window.Picture2->isVisible());
    window.Slider1->setValue(8000);
    click(window.Slider1);
    window.Slider2->setValue(4000);
    click(window.Slider2);
    EXPECT_EQ(window.Picture2->top(), -4000);
    EXPECT_TRUE(window.Picture2->isVisible());
    const QPoint away = window.Picture2->mapFrom(&window, QPoint(window.width() / 2, 10));
    hover(away.x(), away.y());
    EXPECT_EQ(channels(), (Channels{255, 0, 255}));
    QTest::mouseClick(window.Picture2, Qt::LeftButton, {}, away);
    EXPECT_FALSE(window.Picture2->isVisible());
}

TEST_F(ViewerTest, ClickingThePictureClosesTheViewer)
{
    openViewerWith(fixture());
    QTest::mouseClick(window.Picture2, Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_FALSE(window.Picture2->isVisible());
    EXPECT_FALSE(window.Slider1->isVisible());
    EXPECT_FALSE(window.Slider2->isVisible());
    EXPECT_TRUE(window.isMaximised());

    // Opened again, it shows the clipboard's picture of then.
    QImage other(2, 2, QImage::Format_RGB32);
    other.fill(qRgb(7, 8, 9));
    openViewerWith(other);
    EXPECT_EQ(window.Picture2->geometry().size(), QSize(2, 2));
    hover(1, 1);
    EXPECT_EQ(channels(), (Channels{7, 8, 9}));
}

TEST_F(ViewerTest, WithoutAPictureOnTheClipboardOnlyTheSlidersShow)
{
    QGuiApplication::clipboard()->setText(QStringLiteral("text, not a picture"));
    QTest::mouseClick(window.Command2, Qt::LeftButton);
    EXPECT_TRUE(window.isMaximised());
    EXPECT_TRUE(window.Slider1->isVisible());
    EXPECT_FALSE(window.Picture2->isVisible());

    // A viewer that is showing keeps its picture.
    openViewerWith(fixture());
    QGuiApplication::clipboard()->setText(QStringLiteral("text again"));
    QTest::mouseClick(window.Command2, Qt::LeftButton);
    EXPECT_TRUE(window.Picture2->isVisible());
    EXPECT_EQ(window.Picture2->geometry().size(), QSize(4, 3));
}

TEST_F(ViewerTest, AnUnreadablePictureLeavesTheViewerAsItWas)
{
    auto *data = new QMimeData;
    data->setImageData(QImage()); // offers a picture, holds none
    QGuiApplication::clipboard()->setMimeData(data);
    QTest::mouseClick(window.Command2, Qt::LeftButton);
    EXPECT_FALSE(window.Picture2->isVisible()) << "no empty box";
    EXPECT_TRUE(window.Slider1->isVisible());

    openViewerWith(fixture());
    auto *again = new QMimeData;
    again->setImageData(QImage());
    QGuiApplication::clipboard()->setMimeData(again);
    QTest::mouseClick(window.Command2, Qt::LeftButton);
    EXPECT_TRUE(window.Picture2->isVisible());
    EXPECT_EQ(window.Picture2->geometry().size(), QSize(4, 3)) << "keeps its picture";
}

// Qt's colour dialog, which the picker opens on every desktop but Windows (Windows' own is
// tested under tests/windows).
#ifndef Q_OS_WIN
TEST_F(ViewerTest, PaletteOpensAtTheCurrentColourAndAppliesTheChoice)
{
    openViewerWith(fixture());
    window.ToRGB(33023);
    window.Timer->setInterval(10);
    QColor offered;
    answerNextModal(&window, [&](QWidget *modal) {
        auto *dialog = qobject_cast<QColorDialog *>(modal);
        ASSERT_TRUE(dialog);
        offered = dialog->currentColor();
        dialog->setCurrentColor(QColor(1, 2, 3));
        dialog->accept();
    });
    QTest::mouseClick(window.Command3, Qt::LeftButton);
    EXPECT_EQ(offered, QColor(255, 128, 0));
    EXPECT_EQ(channels(), (Channels{1, 2, 3}));
    EXPECT_EQ(window.Text2->text(), QStringLiteral("&H00010203&"));
    EXPECT_FALSE(window.Picture2->isVisible());
    EXPECT_FALSE(window.Slider1->isVisible());
    EXPECT_EQ(window.Timer->interval(), 0);
}

// Qt's dialog would write its custom colours into the user's settings (QtProject.conf) and
// bring them back at the next start: they live for the run, in memory, and nothing is saved.
TEST_F(ViewerTest, ACustomColourLastsForTheRunAndIsSavedNowhere)
{
    const QString settings = qEnvironmentVariable("XDG_CONFIG_HOME");
    ASSERT_FALSE(settings.isEmpty()) << "the tests' own settings folder";
    const QColor custom(12, 34, 56);
    answerNextModal(&window, [&](QWidget *modal) {
        auto *dialog = qobject_cast<QColorDialog *>(modal);
        ASSERT_TRUE(dialog);
        dialog->setCurrentColor(custom);
        // "Добавить к пользовательским цветам": the button that adds the colour to the custom ones.
        QPushButton *add = nullptr;
        for (auto *button : dialog->findChildren<QPushButton *>()) {
            const QString text = button->text();
            if (text.contains(QStringLiteral("пользовательским")) || text.contains(u"Custom"))
                add = button;
        }
        // On a screen as small as the offscreen one at scale 2 the dialog leaves the custom
        // colours out of its layout: the colour is added as the button adds it.
        if (add && add->isVisible())
            QTest::mouseClick(add, Qt::LeftButton);
        else
            QColorDialog::setCustomColor(0, custom);
        dialog->accept();
    });
    QTest::mouseClick(window.Command3, Qt::LeftButton);
    EXPECT_EQ(channels(), (Channels{12, 34, 56}));
    EXPECT_EQ(QColorDialog::customColor(0), custom) << "kept for the run";
    // The dialog is gone, and with it the moment Qt writes its settings.
    EXPECT_FALSE(QFileInfo::exists(settings + QStringLiteral("/QtProject.conf")));
    EXPECT_TRUE(QDir(settings).isEmpty()) << "nothing written under " << settings.toStdString();
}

TEST_F(ViewerTest, CancellingThePaletteChangesNothingMore)
{
    openViewerWith(fixture());
    window.ToRGB(33023);
    answerNextModal(&window, [](QWidget *modal) {
        auto *dialog = qobject_cast<QColorDialog *>(modal);
        ASSERT_TRUE(dialog);
        dialog->setCurrentColor(QColor(9, 9, 9));
        dialog->reject();
    });
    QTest::mouseClick(window.Command3, Qt::LeftButton);
    EXPECT_EQ(channels(), (Channels{255, 128, 0}));
    EXPECT_TRUE(window.Picture2->isVisible());
    EXPECT_FALSE(window.Slider1->isVisible()) << "hidden before the dialog opened";
}
#endif

TEST_F(ViewerTest, AnEditedDecimalNotationKeepsThePaletteClosed)
{
    window.Timer->setInterval(10);
    window.Text1->setText(QStringLiteral("not a number"));
    bool opened = false;
    answerNextModal(&window, [&](QWidget *modal) {
        opened = true;
        modal->close();
    });
    // A dialog would have been answered inside the click, in its own loop.
    QTest::mouseClick(window.Command3, Qt::LeftButton);
    EXPECT_FALSE(opened);
    EXPECT_EQ(window.Timer->interval(), 0);
    EXPECT_EQ(channels(), (Channels{243, 243, 243}));
}

} // namespace
