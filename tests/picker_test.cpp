// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// The window's state, start-up, refresh and badges, driven as a user drives them.
#include "picker_fixture.h"
#include "platform/desktop/colours.h"
#include "platform/failure/failure.h"
#include "platform/forms/application.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QMenu>
#include <QPalette>
#include <QTemporaryDir>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

using namespace colour;
using namespace Qt::Literals::StringLiterals;

namespace {

struct Displays
{
    QString badges[3], text1, text2, text6, text7;
    ColourValue background;
};

Displays displays(const FRM_MIRVAL &w)
{
    return {{w.Label5->text(), w.Label6->text(), w.Label7->text()},
            w.Text1->text(),
            w.Text2->text(),
            w.Text6->text(),
            w.Text7->text(),
            w.backColour()};
}

TEST(PickerDesign, BeforeStartUpTheFieldsAreEmptyOnTheTipBackground)
{
    PickerApp picker;
    FRM_MIRVAL &w = picker.window;
    for (auto *field : {w.Text1, w.Text2, w.Text6, w.Text7, w.Text8, w.Text9}) {
        EXPECT_TRUE(field->text().isEmpty());
        EXPECT_EQ(field->backColour(), InfoBackground);
        EXPECT_EQ(field->palette().color(QPalette::Base),
                  desktop::backgroundColour(InfoBackground));
    }
    EXPECT_EQ(w.backColour(), InfoBackground);
    EXPECT_EQ(w.R->value(), 0);
    EXPECT_TRUE(w.windowTitle().isEmpty());
}

TEST_F(PickerTest, StartUpShowsTheGreyOfEveryRun)
{
    EXPECT_EQ(channels(), (Channels{243, 243, 243}));
    const Displays d = displays(window);
    for (const QString &badge : d.badges)
        EXPECT_EQ(badge, u"243"_s);
    EXPECT_EQ(d.background, 15987699);
    EXPECT_EQ(d.text1, u"15987699"_s);
    EXPECT_EQ(d.text2, u"&H00F3F3F3&"_s);
    EXPECT_EQ(d.text6, u"&H00F3F3F3&"_s);
    EXPECT_EQ(d.text7, u"#F3F3F3"_s);
    EXPECT_TRUE(window.Text9->text().isEmpty());
    EXPECT_TRUE(window.Text8->text().isEmpty());
    EXPECT_EQ(window.windowTitle(), u"ver.1.0.48"_s);
    EXPECT_EQ(window.Timer->interval(), 0);
    // 1 twip from the screen's corner rounds to its first pixel; the outer size is
    // 5950 x 5100 twips. The offscreen platform draws no frame, so outer and inner agree.
    EXPECT_EQ(window.frameGeometry(), QRect(0, 0, 397, 340));
}

TEST(PickerStartUp, LoadRefreshesThroughTheSlidersOnly)
{
    PickerApp picker;
    QSignalSpy refreshes(&picker.window, &FRM_MIRVAL::refreshed);
    picker.window.show();
    // One refresh per slider moved from 0 to 243, and none of Load's own.
    EXPECT_EQ(refreshes.count(), 3);
}

TEST_F(PickerTest, ToRGBRefreshesOncePerChangedSlider)
{
    const struct
    {
        const char *name;
        ColourValue colour;
        int refreshes;
        Channels after;
    } rows[] = {
        {"the current colour raises nothing", 15987699, 0, {243, 243, 243}},
        {"three changed channels", 33023, 3, {255, 128, 0}},
        {"one changed channel", compose(255, 128, 7), 1, {255, 128, 7}},
        {"system colour reference splits to its low 24 bits", InfoBackground, 3, {24, 0, 0}},
        {"minus one moves every slider to 255", -1, 3, {255, 255, 255}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        QSignalSpy refreshes(&window, &FRM_MIRVAL::refreshed);
        const Displays before = displays(window);
        window.ToRGB(row.colour);
        EXPECT_EQ(refreshes.count(), row.refreshes);
        EXPECT_EQ(channels(), row.after);
        if (row.refreshes == 0)
            EXPECT_EQ(displays(window).text2, before.text2);
        else
            EXPECT_EQ(window.backColour(), compose(row.after));
    }
}

TEST_F(PickerTest, MirvalInAcceptsASystemColourAndEndsAtItsPlainChannels)
{
    // The window takes a system colour reference as its background and reports it back as it
    // was given; it shows the desktop's information-tip colour.
    window.setBackColour(InfoBackground);
    EXPECT_EQ(window.backColour(), InfoBackground);

    QSignalSpy refreshes(&window, &FRM_MIRVAL::refreshed);
    window.MIRVAL_IN(InfoBackground);
    EXPECT_EQ(channels(), (Channels{24, 0, 0}));
    EXPECT_EQ(window.backColour(), 24);
    EXPECT_EQ(window.Text1->text(), u"24"_s);
    EXPECT_EQ(window.Text2->text(), u"&H00180000&"_s);
    EXPECT_EQ(window.Text6->text(), u"&H00000018&"_s);
    EXPECT_EQ(refreshes.count(), 4); // three changed sliders and the explicit refresh
}

TEST_F(PickerTest, MirvalInRefusesWhatNoBackgroundTakes)
{
    const ColourValue refusedValues[] = {
        -1,
        2147483647,
        0x01000005,                // other highest bytes, a palette index among them
        ColourValue(0x80000118u),  // a system reference with a stray middle byte
        ColourValue(0x80000019u),  // the one unused index
        ColourValue(0x8000001Fu)}; // beyond the named colours
    for (ColourValue refused : refusedValues) {
        SCOPED_TRACE(refused);
        EXPECT_THROW(window.MIRVAL_IN(refused), failure::Failure);
        EXPECT_EQ(window.backColour(), 15987699);
        EXPECT_EQ(channels(), (Channels{243, 243, 243}));
    }
    // The palette-relative form shows its own channels.
    window.MIRVAL_IN(0x02102030);
    EXPECT_EQ(channels(), (Channels{0x30, 0x20, 0x10}));
}

TEST_F(PickerTest, SystemColoursShowTheDesktopPalette)
{
#ifdef Q_OS_WIN
    // The system's own colours for those uses.
    const auto system = [](int index) {
        const COLORREF c = GetSysColor(index);
        return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
    };
    EXPECT_EQ(desktop::backgroundColour(InfoBackground), system(COLOR_INFOBK));
    EXPECT_EQ(desktop::backgroundColour(WindowText), system(COLOR_WINDOWTEXT));
    EXPECT_EQ(desktop::backgroundColour(InactiveBorder), system(COLOR_INACTIVEBORDER));
    return;
#endif
    const QPalette palette = QGuiApplication::palette();
    EXPECT_EQ(desktop::backgroundColour(InfoBackground), palette.color(QPalette::ToolTipBase));
    EXPECT_EQ(desktop::backgroundColour(WindowText), palette.color(QPalette::Text));
    EXPECT_EQ(desktop::backgroundColour(InactiveBorder), palette.color(QPalette::Midlight));
}

// What a handler stops at is logged, but only when the logging rules ask for it.
QStringList *loggedFailures = nullptr;

void keepFailureMessages(QtMsgType, const QMessageLogContext &context, const QString &message)
{
    if (loggedFailures && qstrcmp(context.category, "mirval.failure") == 0)
        loggedFailures->append(message);
}

TEST_F(PickerTest, AStepAHandlerStopsAtIsLoggedWhenAsked)
{
    QStringList messages;
    loggedFailures = &messages;
    const QtMessageHandler previous = qInstallMessageHandler(keepFailureMessages);
    window.Text9->setText(u"abc"_s);
    EXPECT_TRUE(messages.isEmpty()) << "off by default";

    QLoggingCategory::setFilterRules(u"mirval.failure.debug=true"_s);
    window.Text9->setText(u"abcd"_s);
    QLoggingCategory::setFilterRules(QString());
    qInstallMessageHandler(previous);
    loggedFailures = nullptr;

    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.front().contains(u"Text9_Change"_s)) << messages.front();
    EXPECT_TRUE(messages.front().contains(u"not a number"_s)) << messages.front();
}

// Qt's own texts (the colour dialog, the fields' context menu) are Russian whatever the locale;
// without the translation file Qt's English texts stay.
TEST_F(PickerTest, QtsOwnTextsAreRussian)
{
    const auto cyrillic = [](const QString &text) {
        return std::any_of(text.begin(), text.end(),
                           [](QChar c) { return c.script() == QChar::Script_Cyrillic; });
    };
    EXPECT_TRUE(cyrillic(QCoreApplication::translate("QColorDialog", "Select Color")));
    EXPECT_TRUE(cyrillic(QCoreApplication::translate("QColorDialog", "&Basic colors")));
    EXPECT_TRUE(cyrillic(QCoreApplication::translate("QColorDialog", "&Pick Screen Color")));
    EXPECT_TRUE(cyrillic(QCoreApplication::translate("QPlatformTheme", "Cancel")));
    const std::unique_ptr<QMenu> menu(window.Text9->createStandardContextMenu());
    for (const QAction *action : menu->actions()) {
        if (!action->isSeparator()) {
            EXPECT_TRUE(cyrillic(action->text())) << action->text();
        }
    }

    const QTemporaryDir empty;
    EXPECT_FALSE(
        forms::application::loadQtTranslation(*QCoreApplication::instance(), empty.path()));
}

TEST_F(PickerTest, DraggingAChannelRefreshesOnEveryStepAndOnceAtTheEnd)
{
    QSignalSpy refreshes(&window, &FRM_MIRVAL::refreshed);
    QSignalSpy scrolls(window.R, &forms::Slider::scroll);
    QSignalSpy changes(window.R, &forms::Slider::change);
    const QPoint grip = thumbRect(window.R).center();
    sendMouse(window.R, QEvent::MouseButtonPress, grip, Qt::LeftButton, Qt::LeftButton);
    for (int x = grip.x(); x >= -10; x -= 20) {
        sendMouse(window.R, QEvent::MouseMove, QPoint(x, grip.y()), Qt::NoButton, Qt::LeftButton);
        // Every step shows the thumb's place at once.
        ASSERT_EQ(window.Label5->text().toInt(), window.R->sliderPosition());
    }
    // While dragging, the displays follow the thumb but no change has been raised yet.
    EXPECT_EQ(window.Label5->text(), u"0"_s);
    EXPECT_EQ(window.Text7->text(), u"#00F3F3"_s);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_GT(scrolls.count(), 5);
    EXPECT_EQ(refreshes.count(), scrolls.count());

    sendMouse(window.R, QEvent::MouseButtonRelease, QPoint(-10, grip.y()), Qt::LeftButton,
              Qt::NoButton);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(refreshes.count(), scrolls.count() + 1);
    EXPECT_EQ(channels(), (Channels{0, 243, 243}));
    EXPECT_EQ(window.Text1->text(), u"15987456"_s);
}

TEST_F(PickerTest, KeyboardStepsChangeTheChannel)
{
    window.G->setFocus();
    QTest::keyClick(window.G, Qt::Key_Left);
    EXPECT_EQ(window.G->value(), 242);
    QTest::keyClick(window.G, Qt::Key_PageDown);
#ifdef Q_OS_WIN
    EXPECT_EQ(window.G->value(), 247);
    EXPECT_EQ(window.Label6->text(), u"247"_s);
    EXPECT_EQ(window.Text7->text(), u"#F3F7F3"_s);
#else
    EXPECT_EQ(window.G->value(), 237);
    EXPECT_EQ(window.Label6->text(), u"237"_s);
    EXPECT_EQ(window.Text7->text(), u"#F3EDF3"_s);
#endif
}

// Each key's step, on a horizontal channel slider and on the vertical pan slider: on Windows as
// Windows' trackbar steps (Up and Page Up lower the value), elsewhere as Qt's sliders do (there
// Up and Page Up raise a horizontal slider's value; a vertical one's follows the arrow).
TEST_F(PickerTest, EachKeyStepsTheWayTheDesktopsSlidersDo)
{
    struct Case
    {
        Qt::Key key;
        int horizontal, vertical; // the value after the key, from 100
    };
#ifdef Q_OS_WIN
    const Case cases[] = {{Qt::Key_Left, 99, 99},   {Qt::Key_Right, 101, 101},
                          {Qt::Key_Up, 99, 99},     {Qt::Key_Down, 101, 101},
                          {Qt::Key_PageUp, 95, 95}, {Qt::Key_PageDown, 105, 105},
                          {Qt::Key_Home, 0, 0},     {Qt::Key_End, 255, 1000}};
#else
    const Case cases[] = {{Qt::Key_Left, 99, 101},   {Qt::Key_Right, 101, 99},
                          {Qt::Key_Up, 101, 99},     {Qt::Key_Down, 99, 101},
                          {Qt::Key_PageUp, 105, 95}, {Qt::Key_PageDown, 95, 105},
                          {Qt::Key_Home, 0, 0},      {Qt::Key_End, 255, 1000}};
#endif
    window.Slider2->setMaximum(1000);
    window.Slider2->show();
    for (const Case &c : cases) {
        SCOPED_TRACE(QKeySequence(c.key).toString().toStdString());
        window.G->setValue(100);
        window.G->setFocus();
        QTest::keyClick(window.G, c.key);
        EXPECT_EQ(window.G->value(), c.horizontal);
        window.Slider2->setValue(100);
        window.Slider2->setFocus();
        QTest::keyClick(window.Slider2, c.key);
        EXPECT_EQ(window.Slider2->value(), c.vertical);
    }
}

TEST_F(PickerTest, ReturnOrEnterOnAFocusedButtonPressesIt)
{
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, patience::eventMs));
    window.Command->setFocus(Qt::TabFocusReason);
    QTest::keyClick(window.Command, Qt::Key_Return);
    EXPECT_TRUE(window.isSampling());
    QTest::keyClick(window.Command, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_FALSE(window.isSampling());
    QTest::keyClick(window.Command, Qt::Key_Space);
    EXPECT_TRUE(window.isSampling()) << "Space presses it as before";
    window.setSampling(false);
}

TEST_F(PickerTest, OnlyTheFocusedChannelsBadgeIsOpaque)
{
    using Style = forms::Label::BackStyle;
    const auto styles = [&] {
        return std::array{window.Label5->backStyle(), window.Label6->backStyle(),
                          window.Label7->backStyle()};
    };
    // Before any channel slider has had the focus, all three badges show their tints.
    PickerApp fresh;
    EXPECT_EQ((std::array{fresh.window.Label5->backStyle(), fresh.window.Label6->backStyle(),
                          fresh.window.Label7->backStyle()}),
              (std::array{Style::Opaque, Style::Opaque, Style::Opaque}));

    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, patience::eventMs));
    QTest::mouseClick(window.Label6, Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), window.G);
    EXPECT_EQ(styles(), (std::array{Style::Transparent, Style::Opaque, Style::Transparent}));

    QTest::mouseClick(window.Label7, Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), window.B);
    EXPECT_EQ(styles(), (std::array{Style::Transparent, Style::Transparent, Style::Opaque}));

    // Moving on to a control that is not a channel slider leaves the badges alone.
    window.Text9->setFocus();
    EXPECT_EQ(styles(), (std::array{Style::Transparent, Style::Transparent, Style::Opaque}));

    window.R->setFocus();
    EXPECT_EQ(styles(), (std::array{Style::Opaque, Style::Transparent, Style::Transparent}));
}

} // namespace

namespace {

// The timer's interval is its whole state: 0 means no ticks, and setting 0 drops a tick that
// has fallen due but not been delivered.
TEST(PlatformTimer, ZeroStopsAndDropsTheTickNotYetDelivered)
{
    QObject owner;
    forms::Timer timer(&owner);
    QSignalSpy ticks(&timer, &forms::Timer::timer);
    letTicksPass(3);
    EXPECT_EQ(ticks.count(), 0) << "interval 0 from the start";

    timer.setInterval(10);
    EXPECT_TRUE(ticks.wait(patience::eventMs));
    const int delivered = ticks.count();
    QElapsedTimer busy;
    busy.start();
    while (busy.elapsed() < 25) {
    } // a tick falls due while the program is busy
    timer.setInterval(0);
    letTicksPass(4);
    EXPECT_EQ(ticks.count(), delivered);
    EXPECT_EQ(timer.interval(), 0);
}

TEST(PlatformTimer, SettingTheSameIntervalDoesNotPushTheNextTickAway)
{
    QObject owner;
    forms::Timer timer(&owner);
    QSignalSpy ticks(&timer, &forms::Timer::timer);
    timer.setInterval(10);
    // Set again every 5 ms, as mouse movements over the hue strip do: the ticks keep coming.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < patience::eventMs && ticks.count() < 5) {
        timer.setInterval(10);
        QTest::qWait(5);
    }
    EXPECT_GE(ticks.count(), 5);
}

} // namespace
