// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// Entry point of the widget tests: a QApplication on the offscreen platform unless the test run
// chose another one (the X11 tests run on their own X server).
#include "platform/forms/application.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char *argv[])
{
    // Settings the tests' program would write land in a folder of its own, which the tests look
    // into (and which is gone afterwards); the user's own are never touched.
    const QTemporaryDir settings;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(settings.path()));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#ifdef Q_OS_WIN
    // On Windows the offscreen platform knows only the fonts of one folder (through FreeType),
    // not the system's: it is given the system's own, where the design's faces are installed.
    if (qEnvironmentVariable("QT_QPA_PLATFORM") == QLatin1String("offscreen") &&
        qEnvironmentVariableIsEmpty("QT_QPA_FONTDIR"))
        qputenv("QT_QPA_FONTDIR", QDir::fromNativeSeparators(qEnvironmentVariable("WINDIR") +
                                                             QStringLiteral("/Fonts"))
                                      .toLocal8Bit());
#endif
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    forms::application::loadQtTranslation(app); // as the program does
    QApplication::setApplicationName(forms::application::title());
    return RUN_ALL_TESTS();
}
