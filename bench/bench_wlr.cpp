// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// Screen sampling on a wlroots compositor, in the tests' headless sway (run it through
// tests/wayland/sway/with-sway): ticks delivered per second and the compositor's copies received
// per second, the time from a movement of the pointer to the colour under it being current, and
// the CPU that the picker and sway spend while it samples a steady colour and a colour that
// changes at every tick.
//
//   tests/wayland/sway/with-sway build/bench/bench_wlr [moves]
#include "colour_moves.h"
#include "measure.h"
#include "picker_run.h"
#include "platform/desktop/wayland/wayland_screen.h"
#include "platform/desktop/wlroots/wlr_screen.h"
#include "tests/support/sway_client.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using measure::cpuMilliseconds;
using measure::monotonicSeconds;

// sway's own CPU, from /proc: its process is named in the IPC socket's name.
double swayCpuMilliseconds()
{
    const QRegularExpression named(QStringLiteral("sway-ipc\\.\\d+\\.(\\d+)\\.sock$"));
    const auto match = named.match(qEnvironmentVariable("SWAYSOCK"));
    QFile stat(QStringLiteral("/proc/%1/stat").arg(match.captured(1)));
    if (!match.hasMatch() || !stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    return (fields[11].toDouble() + fields[12].toDouble()) * 1e3 / double(sysconf(_SC_CLK_TCK));
}

} // namespace

int main(int argc, char *argv[])
{
    picker_run::Run run(argc, argv, "SWAYSOCK",
                        "the tests' sway: tests/wayland/sway/with-sway build/bench/bench_wlr");
    if (!run)
        return 2;
    const int count = run.moves;
    PickerApp *const picker = run.picker.get();
    FRM_MIRVAL &window = picker->window;
    sway::Client client;
    if (!client.isReady()) {
        std::fprintf(stderr, "bench_wlr: the known picture could not be shown\n");
        return 1;
    }
    const QSize size = client.logicalSizeOf(0);

    const double asked = monotonicSeconds();
    window.setSampling(true);
    auto *wayland = dynamic_cast<desktop::WaylandScreen *>(picker->sampling().screen());
    desktop::WlrScreen *overlay = nullptr;
    (void)QTest::qWaitFor(
        [&] {
            overlay = wayland ? dynamic_cast<desktop::WlrScreen *>(wayland->chosen()) : nullptr;
            return overlay && overlay->overlaysShown() == client.outputs();
        },
        5000);
    if (!overlay) {
        std::fprintf(stderr, "bench_wlr: the compositor's screen copy was not chosen\n");
        return 1;
    }
    std::printf("overlay shown on %d output(s) after  %.1f ms\n", client.outputs(),
                (monotonicSeconds() - asked) * 1e3);

    const auto [resident, proportional] = measure::memoryKiB();
    std::printf("memory while sampling                %ld KiB resident, %ld KiB proportional\n",
                resident, proportional);
    measure::ColourMoves moves(window);
    for (int i = 0; i < count; ++i) {
        const int x = 20 + (i * 97) % (size.width() - 40), y = 20 + (i * 53) % (size.height() - 40);
        moves.record(colour::compose(sway::pictureColour(0, x, y)), [&] {
            const double moved = monotonicSeconds();
            client.movePointer(0, x, y);
            return moved;
        });
        QTest::qWait(100);
    }

    int ticks = 0;
    QObject::connect(window.Timer, &forms::Timer::timer, &window, [&] { ++ticks; });
    const auto measure = [&](const char *what, auto &&during) {
        ticks = 0;
        const quint64 copies = overlay->copiesReceived();
        const double cpuBefore = cpuMilliseconds(), swayBefore = swayCpuMilliseconds();
        const double before = monotonicSeconds();
        during();
        const double seconds = monotonicSeconds() - before;
        std::printf("%-38s %.1f ticks, %.1f copies per second; CPU: picker %.2f ms/s, "
                    "sway %.2f ms/s\n",
                    what, ticks / seconds, double(overlay->copiesReceived() - copies) / seconds,
                    (cpuMilliseconds() - cpuBefore) / seconds,
                    (swayCpuMilliseconds() - swayBefore) / seconds);
    };
    measure("steady colour, 5 s", [&] { QTest::qWait(5000); });
    // The pointer between two places of other colours at every tick.
    measure("changing colour, 5 s", [&] {
        const double end = monotonicSeconds() + 5;
        for (int i = 0; monotonicSeconds() < end; ++i) {
            client.movePointer(0, i % 2 ? 100 : 900, i % 2 ? 100 : 500);
            QTest::qWait(10);
        }
    });
    moves.print();
    window.setSampling(false);
    return moves.status("bench_wlr");
}
