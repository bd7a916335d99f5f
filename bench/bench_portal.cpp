// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// Screen sampling on Wayland, in the headless GNOME session of the tests (run it through
// tests/wayland/testbed/with-session): ticks delivered per second, the time from a movement of
// the pointer to the colour under it being current, and the CPU the picker spends while it
// samples a steady colour, all threads (PipeWire's own among them) counted, and its memory while
// it streams. It fails (exit status 1) where a move never shows its colour.
//
//   tests/wayland/testbed/with-session build/bench/bench_portal [moves]
#include "colour_moves.h"
#include "measure.h"
#include "picker_run.h"
#include "platform/desktop/portal/portal_screen.h"
#include "tests/support/testbed.h"

#include <QProcess>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using measure::cpuMilliseconds;
using measure::monotonicSeconds;

colour::ColourValue pictureAt(int x, int y)
{
    return colour::compose(testbed::pictureAt(x, y));
}

} // namespace

int main(int argc, char *argv[])
{
    picker_run::Run run(
        argc, argv, "WAYLAND_TESTBED_WORK",
        "the test session: tests/wayland/testbed/with-session build/bench/bench_portal");
    if (!run)
        return 2;
    const int count = run.moves;
    PickerApp *const picker = run.picker.get();
    FRM_MIRVAL &window = picker->window;
    const testbed::Picture picture({QStringLiteral("--hide-cursor")});
    testbed::run(QStringLiteral("pointer"), {QStringLiteral("300"), QStringLiteral("200")});

    window.setSampling(true);
    auto *portal = testbed::portalOf(picker->sampling().screen());
    if (!portal) {
        std::fprintf(stderr, "bench_portal: not on a Wayland session\n");
        return 2;
    }
    const double asked = monotonicSeconds();
    // MIRVAL_BENCH_SOURCES ("1,2") shares those monitors; the first otherwise.
    QStringList answer{QStringLiteral("--quiet")};
    if (const QString sources = qEnvironmentVariable("MIRVAL_BENCH_SOURCES"); !sources.isEmpty())
        answer << QStringLiteral("--source") << sources;
    testbed::run(QStringLiteral("answer-dialog"), answer);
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

    // The share dialog belongs to the picker's window, which comes back above the known picture
    // when the dialog closes: it is minimised, as a user moves it out of the way of what they
    // sample, so that every move lands on the picture.
    window.showMinimized();
    QTest::qWait(300);
    const auto [resident, proportional] = measure::memoryKiB();
    std::printf("memory while streaming               %ld KiB resident, %ld KiB proportional\n",
                resident, proportional);

    // Moves over one connection to the input daemon, 100 ms apart; its reply gives the moment
    // just before each move was injected.
    QProcess pointer;
    pointer.start(QStringLiteral(MIRVAL_TESTBED "/pointer"), {QStringLiteral("-")});
    pointer.waitForStarted();
    measure::ColourMoves moves(window);
    for (int i = 0; i < count; ++i) {
        const int x = 40 + (i * 97) % 1200, y = 40 + (i * 53) % 940;
        const colour::ColourValue expected = pictureAt(x, y);
        const bool shown = moves.record(expected, [&] {
            pointer.write(QStringLiteral("%1 %2\n").arg(x).arg(y).toUtf8());
            (void)QTest::qWaitFor([&] { return pointer.canReadLine(); }, 5000);
            const QList<QByteArray> reply = pointer.readLine().trimmed().split(' ');
            return reply.size() >= 4 ? reply.back().toDouble() : -1.0;
        });
        if (!shown)
            std::fprintf(stderr,
                         "move %d to %d,%d: the colour there never became current "
                         "(%06X shown, %06X there)\n",
                         i, x, y, unsigned(window.backColour()), unsigned(expected));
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
    moves.print();
    std::printf("CPU while sampling a steady colour   %.2f ms per second (%.2f %% of a core)\n",
                cpu, cpu / 10);
    window.setSampling(false);
    return moves.status("bench_portal");
}
