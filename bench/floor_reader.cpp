// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// The floor for sampling a steady colour: one widget, the picker's own read of the pointer and
// the pixel under it every 10 ms, and nothing repainted. What the picker spends beyond this is
// its own.
#include "floor_sampling.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("floor"));
    window.resize(397, 340);
    window.show();
    colour::ColourValue last = -1;
    const FloorSampling sampling(&window, [&](colour::ColourValue pixel) { last = pixel; });
    return app.exec() + (last == -2);
}
