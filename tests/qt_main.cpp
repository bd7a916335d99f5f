// Entry point of the widget tests: a QApplication on the offscreen platform unless the test run
// chose another one (the X11 tests run on their own X server).
#include "platform/forms/application.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    forms::application::loadQtTranslation(app); // as the program does
    QApplication::setApplicationName(forms::application::title());
    return RUN_ALL_TESTS();
}
