// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// Screen sampling on Wayland, in the headless GNOME session of the tests (run it through
// tests/wayland/testbed/with-session): ticks delivered per second, the time from a movement of
// the pointer to the colour under it being current, and the CPU the picker spends while it
// samples a steady colour, all threads (PipeWire's own among them) counted.
//
//   tests/wayland/testbed/with-session build/bench/bench_portal [moves]
#include "app/picker_app.h"
#include "measure.h"
#include "platform/desktop/portal/portal_screen.h"
#include "tests/support/testbed.h"

#include <QApplication>
#include <QProcess>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using measure::cpuMilliseconds;
using measure::median;
using measure::monotonicSeconds;
using measure::percentile95;

colour::ColourValue pictureAt(int x, int y)
{
    return colour::compose(testbed::pictureAt(x, y));
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const int moves = argc > 1 ? std::atoi(argv[1]) : 60;
    if (qEnvironmentVariableIsEmpty("WAYLAND_TESTBED_WORK")) {
        std::fprintf(stderr, "bench_portal runs in the test session: "
                             "tests/wayland/testbed/with-session build/bench/bench_portal\n");
        return 2;
    }
    auto picker = std::make_unique<PickerApp>();
    FRM_MIRVAL &window = picker->window;
    window.show();
    (void)QTest::qWaitForWindowExposed(&window);
    const testbed::Picture picture({QStringLiteral("--hide-cursor")});
    testbed::run(QStringLiteral("pointer"), {QStringLiteral("300"), QStringLiteral("200")});

    window.setSampling(true);
    auto *portal = testbed::portalOf(picker->sampling().screen());
    if (!portal) {
        std::fprintf(stderr, "bench_portal: not on a Wayland session\n");
        return 2;
    }
    const double asked = monotonicSeconds();
    testbed::run(QStringLiteral("answer-dialog"), {QStringLiteral("--quiet")});
    if (!QTest::qWaitFor([&] { return portal->state() == desktop::PortalScreen::State::Streaming; },
                         10000)) {
        std::fprintf(stderr, "bench_portal: the screen cast did not start\n");
        return 1;
    }
    const double streaming = monotonicSeconds();
    (void)QTest::qWaitFor(
        [&] {
            return colour::compose(window.R->value(), window.G->value(), window.B->value()) ==
                   pictureAt(300, 200);
        },
        5000);
    std::printf("dialog answered and stream started after %.0f ms\n", (streaming - asked) * 1e3);

    // When each colour first became current.
    std::vector<std::pair<colour::ColourValue, double>> seen;
    QObject::connect(&window, &FRM_MIRVAL::refreshed, &window,
                     [&] { seen.emplace_back(window.backColour(), monotonicSeconds()); });

    // Moves over one connection to the input daemon, 100 ms apart; its reply gives the moment
    // just before each move was injected.
    QProcess pointer;
    pointer.start(QStringLiteral(MIRVAL_TESTBED "/pointer"), {QStringLiteral("-")});
    pointer.waitForStarted();
    std::vector<double> latencies;
    int wrong = 0;
    for (int i = 0; i < moves; ++i) {
        const int x = 40 + (i * 97) % 1200, y = 40 + (i * 53) % 940;
        pointer.write(QStringLiteral("%1 %2\n").arg(x).arg(y).toUtf8());
        (void)QTest::qWaitFor([&] { return pointer.canReadLine(); }, 5000);
        const QList<QByteArray> reply = pointer.readLine().trimmed().split(' ');
        const double injected = reply.size() >= 4 ? reply.back().toDouble() : -1;
        const colour::ColourValue expected = pictureAt(x, y);
        const bool current = QTest::qWaitFor(
            [&] {
                return colour::compose(window.R->value(), window.G->value(), window.B->value()) ==
                       expected;
            },
            2000);
        if (!current || injected < 0) {
            ++wrong;
            std::fprintf(stderr, "move %d to %d,%d: %s (%06X shown, %06X there)\n", i, x, y,
                         injected < 0 ? "no reply" : "the colour there never became current",
                         unsigned(window.backColour()), unsigned(expected));
            continue;
        }
        const auto first = std::find_if(seen.begin(), seen.end(), [&](const auto &entry) {
            return entry.first == expected && entry.second >= injected;
        });
        if (first != seen.end())
            latencies.push_back((first->second - injected) * 1e3);
        seen.clear();
        QTest::qWait(100);
    }
    pointer.closeWriteChannel();
    pointer.waitForFinished();

    // Ticks and CPU over 5 s with the pointer at rest over a steady colour.
    int ticks = 0;
    QObject::connect(window.Timer, &forms::Timer::timer, &window, [&] { ++ticks; });
    const double cpuBefore = cpuMilliseconds(), before = monotonicSeconds();
    QTest::qWait(5000);
    const double seconds = monotonicSeconds() - before;
    const double cpu = (cpuMilliseconds() - cpuBefore) / seconds;

    std::printf("ticks delivered                      %.1f per second\n", ticks / seconds);
    std::printf("move to colour current, %zu moves    median %.1f ms, 95th percentile %.1f ms, "
                "%d not shown\n",
                latencies.size(), median(latencies), percentile95(latencies), wrong);
    std::printf("CPU while sampling a steady colour   %.2f ms per second (%.2f %% of a core)\n",
                cpu, cpu / 10);
    window.setSampling(false);
    return 0;
}
