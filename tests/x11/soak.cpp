// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// Soak: samples the screen at 100 Hz on a real X server while the screen under the pointer
// changes, and reports the ticks delivered and the resident memory at the start and the end.
// Fails when the memory grew beyond noise; built with the sanitizers, LeakSanitizer reports
// any leak when it ends.
//
//   soak [seconds]        (on an X server: tests/x11/run-on-xvfb -- build/tests/x11/soak 60)
#include "app/picker_app.h"
#include "tests/support/resident_memory.h"
#include "tests/support/x11_support.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QtGui/qguiapplication_platform.h>
#include <QTimer>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <unistd.h>

namespace {

using testing_memory::residentKiB;

void runFor(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
    const long allowedGrowthKiB =
        qEnvironmentVariableIsSet("MIRVAL_SOAK_ALLOWED_GROWTH_KIB")
            ? qEnvironmentVariableIntValue("MIRVAL_SOAK_ALLOWED_GROWTH_KIB")
            : 1024;
    if (!qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
        std::fprintf(stderr, "soak needs an X server (tests/x11/run-on-xvfb -- ...)\n");
        return 2;
    }
    auto picker = std::make_unique<PickerApp>();
    FRM_MIRVAL &window = picker->window;
    window.show();

    // A patch of the screen of our own under the pointer; it changes colour every 15 ms, and the
    // pointer hops between its halves every 40 ms.
    xcb_connection_t *c = x11::connection();
    xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    x11::SolidWindow patch(QRect(600, 100, 80, 40), 0x000000);
    std::uint32_t colour = 0;
    QTimer repaint;
    QObject::connect(&repaint, &QTimer::timeout, &window, [&] {
        colour = (colour + 0x030507) & 0xFFFFFF;
        patch.setPixel(colour);
    });
    bool left = true;
    QTimer hop;
    QObject::connect(&hop, &QTimer::timeout, &window, [&] {
        left = !left;
        xcb_warp_pointer(c, XCB_NONE, screen->root, 0, 0, 0, 0, left ? 620 : 660, 120);
        xcb_flush(c);
    });
    repaint.start(15);
    hop.start(40);

    long ticks = 0;
    QObject::connect(window.Timer, &forms::Timer::timer, &window, [&] { ++ticks; });
    window.Command->click(); // sampling on, as the user switches it on

    // Warm-up: caches and glyphs for every digit are made once, in the ticks that two seconds
    // give an idle machine, however long a loaded one takes for them.
    while (ticks < 200)
        runFor(100);
    const long startKiB = residentKiB();
    const long startTicks = ticks;
    QElapsedTimer clock;
    clock.start();
    long peakKiB = startKiB;
    for (int s = 1; s <= seconds; ++s) {
        runFor(1000);
        peakKiB = std::max(peakKiB, residentKiB());
        if (s % 10 == 0)
            std::printf("soak: %3d s, %ld ticks, resident memory %ld KiB\n", s, ticks - startTicks,
                        residentKiB());
    }
    const double elapsed = clock.elapsed() / 1000.0;
    const long endKiB = residentKiB();
    const long delivered = ticks - startTicks;

    window.Command->click(); // off again
    repaint.stop();
    hop.stop();

    std::printf("soak: %.1f s, %ld ticks (%.1f per second), %.1f colour changes per second\n",
                elapsed, delivered, delivered / elapsed, 1000.0 / 15);
    std::printf("soak: resident memory %ld KiB at the start, %ld KiB at the end (%+ld KiB, "
                "%.1f bytes per tick), peak %ld KiB\n",
                startKiB, endKiB, endKiB - startKiB,
                delivered ? (endKiB - startKiB) * 1024.0 / delivered : 0.0, peakKiB);
#if defined(__SANITIZE_ADDRESS__) || defined(__has_feature)
#if defined(__SANITIZE_ADDRESS__) || __has_feature(address_sanitizer)
    std::printf("soak: leaks are reported by LeakSanitizer when the program ends\n");
#endif
#endif
    if (endKiB - startKiB > allowedGrowthKiB) {
        std::printf("soak: FAILED, resident memory grew by more than %ld KiB\n", allowedGrowthKiB);
        return 1;
    }
    std::printf("soak: passed\n");
    return 0;
}
