// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// Reads the clipboard's picture once, as the viewer does, and says what came: "picture WxH" or
// "no picture". For running the reader alone under limits the test sets (memory, say).
#include "platform/desktop/clipboard/clipboard_reader.h"

#include <QGuiApplication>
#include <QImage>

#include <cstdio>

int main(int argc, char *argv[])
{
    QGuiApplication application(argc, argv);
    desktop::ClipboardPictureReader reader(&application);
    QObject::connect(&reader, &desktop::ClipboardPictureReader::finished, &application,
                     [](const QImage &picture) {
                         if (picture.isNull())
                             std::puts("no picture");
                         else
                             std::printf("picture %dx%d\n", picture.width(), picture.height());
                         std::fflush(stdout);
                         QCoreApplication::quit();
                     });
    reader.read();
    return application.exec();
}
