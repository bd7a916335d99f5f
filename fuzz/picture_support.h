// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// What the fuzz targets that decode pictures share: Qt's image formats and painting, with no
// display.
#pragma once

#include <QGuiApplication>
#include <QImageReader>

// For LLVMFuzzerInitialize: the application object, once for the run, on the offscreen platform;
// pictures of a megabyte at most (what is larger is refused alike, only slower).
inline void startDecodingPictures(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication application(*argc, *argv);
    QImageReader::setAllocationLimit(1);
}
