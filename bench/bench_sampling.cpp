// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// Screen sampling on a real X server: the cost of one tick, and over 3 s of sampling the ticks
// delivered, the CPU the process spends and the repaints of the window per tick.
//
//   tests/x11/run-on-xvfb -- build/bench/bench_sampling
#include "app/picker_app.h"
#include "platform/desktop/x11/x11_screen.h"
#include "tests/support/x11_support.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QtGui/qguiapplication_platform.h>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

PickerApp *thePicker = nullptr;

// The pointer moved as a user's mouse moves it, on the first X screen.
void pointerTo(int x, int y)
{
    x11::movePointer(0, QPoint(x, y));
}

double cpuMilliseconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// The read alone: pointer position and the pixel there, with the pointer at rest.
void tickRead(benchmark::State &state)
{
    desktop::X11Screen display;
    for (auto _ : state)
        benchmark::DoNotOptimize(display.pixelUnderPointer());
}
BENCHMARK(tickRead);

// The same when the pointer has moved since the last read: two round trips.
void tickReadMoved(benchmark::State &state)
{
    desktop::X11Screen display;
    for (auto _ : state) {
        benchmark::DoNotOptimize(display.pixel(*display.cursorPos()));
    }
}
BENCHMARK(tickReadMoved);

// A whole tick over a steady colour: read, and a refresh that finds nothing to change.
void tickSteady(benchmark::State &state)
{
    pointerTo(725, 25);
    x11::sync();
    for (auto _ : state)
        emit thePicker->window.Timer->timer();
}
BENCHMARK(tickSteady);

// A whole tick whose colour changes every time, with the repaint it leads to.
void tickChanging(benchmark::State &state)
{
    int i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        pointerTo((++i & 1) ? 725 : 785, 25);
        x11::sync();
        state.ResumeTiming();
        emit thePicker->window.Timer->timer();
        thePicker->window.repaint();
    }
}
BENCHMARK(tickChanging);

struct Run
{
    int ticks;
    int paints;
    double cpuMs;
    double seconds;
};

// Samples for `ms` with the event loop running as it runs for a user, the pointer hopping
// between the two patches every `hopMs` (0: resting on one).
Run sample(int ms, int hopMs)
{
    FRM_MIRVAL &w = thePicker->window;
    const x11::EventCounter paints(&w, QEvent::Paint);
    int ticks = 0;
    const auto tickConnection =
        QObject::connect(w.Timer, &forms::Timer::timer, &w, [&] { ++ticks; });
    QTimer hop;
    hop.setTimerType(Qt::PreciseTimer);
    bool left = true;
    QObject::connect(&hop, &QTimer::timeout, &w, [&] {
        left = !left;
        pointerTo(left ? 725 : 785, 25);
    });
    pointerTo(725, 25);
    if (hopMs > 0)
        hop.start(hopMs);

    QElapsedTimer clock;
    const double cpuBefore = cpuMilliseconds();
    clock.start();
    w.Timer->setInterval(10);
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    w.Timer->setInterval(0);
    const Run run{ticks, paints.count(), cpuMilliseconds() - cpuBefore, clock.elapsed() / 1e3};
    QObject::disconnect(tickConnection);
    return run;
}

void report(const char *what, const Run &r)
{
    std::printf("%-34s %6.1f ticks/s  %5.2f ms CPU/s (%4.2f %% of a core)  %4.2f repaints/tick\n",
                what, r.ticks / r.seconds, r.cpuMs / r.seconds, r.cpuMs / r.seconds / 10.0,
                r.ticks ? double(r.paints) / r.ticks : 0.0);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (!qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
        std::fprintf(stderr, "bench_sampling needs an X server (tests/x11/run-on-xvfb -- ...)\n");
        return 2;
    }
    auto picker = std::make_unique<PickerApp>();
    thePicker = picker.get();
    picker->window.show();
    // The screen is opened when sampling is first switched on; the ticks below are raised by hand.
    picker->window.setSampling(true);
    picker->window.setSampling(false);
    const x11::PatternWindow blue(0, {700, 0}, x11::solid({50, 50}, 0x2080C0));
    const x11::PatternWindow orange(0, {760, 0}, x11::solid({50, 50}, 0xC08020));
    QEventLoop settle;
    QTimer::singleShot(300, &settle, &QEventLoop::quit);
    settle.exec();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("\nSampling for 3 s with the event loop running:\n");
    report("steady colour", sample(3000, 0));
    report("colour changing every 25 ms", sample(3000, 25));
    report("colour changing every tick", sample(3000, 10));
    QEventLoop idle;
    const double cpuBefore = cpuMilliseconds();
    QTimer::singleShot(3000, &idle, &QEventLoop::quit);
    idle.exec();
    std::printf("%-34s %5.2f ms CPU/s\n", "idle, sampling off",
                (cpuMilliseconds() - cpuBefore) / 3);
    return 0;
}
