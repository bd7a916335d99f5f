// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// Starts the picker: one window, nothing read from the command line, nothing saved.
#include "app/picker_app.h"
#include "platform/desktop/session.h"
#include "platform/desktop/start_up_watch.h"
#include "platform/forms/application.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <memory>

int main(int argc, char *argv[])
{
    forms::application::keepAddressSpaceSmall();
    // Until the event loop runs: a display or a bus that takes the connection and never answers
    // ends the start-up, as no desktop does.
    auto watch = std::make_unique<desktop::StartUpWatch>(forms::application::title());
    if (!desktop::chooseQtPlatform()) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(forms::application::title()),
                     qPrintable(forms::application::noDesktopMessage()));
        return 1;
    }
    desktop::preferMemoryBuffers();
    desktop::keepScaleQtPaints();
    forms::application::leaveAbsentSessionBusAbsent();
    desktop::NoRuntimeFolderLeft noRuntimeFolder;
    QApplication app(argc, argv);
    watch->waitingOn(desktop::StartUpWatch::sessionBusPeer());
    noRuntimeFolder.tidy();
    if (const QString why = forms::application::unpaintableScreen(); !why.isEmpty()) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(forms::application::title()), qPrintable(why));
        return 1;
    }
    forms::application::loadQtTranslation(app);
    QApplication::setApplicationName(forms::application::title());
    QApplication::setApplicationVersion(forms::application::versionText());
    QGuiApplication::setDesktopFileName(QStringLiteral("mirval"));

    PickerApp picker;
    picker.window.show();
    QTimer::singleShot(0, &app, [&watch] { watch.reset(); });
    return app.exec();
}
