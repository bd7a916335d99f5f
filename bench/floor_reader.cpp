// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// The floor for sampling a steady colour: one widget, the picker's own read of the pointer and
// the pixel under it every 10 ms, and nothing repainted. What the picker spends beyond this is
// its own.
#include "platform/desktop/x11/x11_screen.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("floor"));
    window.resize(397, 340);
    window.show();
    desktop::X11Screen screen;
    colour::ColourValue last = -1;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, &window, [&] {
        if (const auto pixel = screen.pixelUnderPointer())
            last = *pixel;
    });
    tick.start(10);
    return app.exec() + (last == -2);
}
