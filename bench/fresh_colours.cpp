// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// A fixed run of new colours made current as a sampling tick makes them, each painted and put
// on the screen before the next, from a picker just started: what a sampling round costs with
// everything it learns on the way, the same colours in every run. Counted under callgrind it
// gives the same figure run after run, so two builds compare to the instruction (BENCHMARKS.md
// has the command).
#include "app/picker_app.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

// The colours the sampling probe puts under the pointer, in its order.
__attribute__((noinline)) void runColours(PickerApp &picker, int colours)
{
    std::uint32_t colour = 0x102030;
    for (int i = 0; i < colours; ++i) {
        colour = (colour * 1103515245u + 12345u) & 0xFFFFFF;
        {
            const FRM_MIRVAL::RefreshOnce once(picker.window);
            picker.window.MIRVAL_IN(
                colour::compose(int(colour >> 16), int(colour >> 8 & 0xFF), int(colour & 0xFF)));
        }
        // The repaint, as the event loop would run it before the next tick.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int colours = argc > 1 ? std::atoi(argv[1]) : 400;
    if (colours <= 0) {
        std::fprintf(stderr, "usage: fresh_colours [colours]\n");
        return 2;
    }
    PickerApp picker;
    picker.window.show();
    // Shown and settled, as a user sees it before switching sampling on.
    QElapsedTimer shown;
    shown.start();
    while (shown.elapsed() < 500)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    runColours(picker, colours);
    std::printf("%d colours\n", colours);
    return 0;
}
