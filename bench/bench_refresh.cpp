// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// The cost of the window's refresh and of moving the three sliders to a new colour, on the
// offscreen platform (or the one in QT_QPA_PLATFORM).
#include "app/picker_app.h"
#include "colour/colour.h"

#include <QApplication>
#include <QSignalBlocker>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

FRM_MIRVAL *theWindow = nullptr;

void setQuietly(FRM_MIRVAL &w, colour::Channels c)
{
    const QSignalBlocker r(w.R), g(w.G), b(w.B);
    w.R->setValue(c.red);
    w.G->setValue(c.green);
    w.B->setValue(c.blue);
}

// A refresh that finds every display already right, as a steady sampling tick does.
void refreshUnchanged(benchmark::State &state)
{
    for (auto _ : state)
        theWindow->MIRVAL1();
}
BENCHMARK(refreshUnchanged);

// A refresh after all three channels changed: every badge and notation is rewritten.
void refreshChanged(benchmark::State &state)
{
    int i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        setQuietly(*theWindow,
                   (++i & 1) ? colour::Channels{255, 128, 0} : colour::Channels{1, 2, 3});
        state.ResumeTiming();
        theWindow->MIRVAL1();
    }
}
BENCHMARK(refreshChanged);

// ToRGB with three changed channels: three slider changes, each refreshing on the way.
void toRgbThreeChanged(benchmark::State &state)
{
    int i = 0;
    for (auto _ : state)
        theWindow->ToRGB((++i & 1) ? 33023 : 0x030201);
}
BENCHMARK(toRgbThreeChanged);

// What a changing sampling tick costs the window: MIRVAL_IN and the repaint it leads to.
void mirvalInAndRepaint(benchmark::State &state)
{
    int i = 0;
    for (auto _ : state) {
        theWindow->MIRVAL_IN((++i & 1) ? 33023 : 0x030201);
        theWindow->repaint();
    }
}
BENCHMARK(mirvalInAndRepaint);

// One change of a decimal entry as long as a field holds: the reading alone, and the whole change
// of the field (Qt's text layout, the handler, its red or white background).
QString hugeEntry(int variant)
{
    QString text(forms::TextBox::longestText, u'0');
    text.back() = variant ? u'7' : u'x';
    return text;
}

void decimalEntryReadingHuge(benchmark::State &state)
{
    const QString text = hugeEntry(1);
    for (auto _ : state)
        benchmark::DoNotOptimize(colour::readDecimalEntry(text));
}
BENCHMARK(decimalEntryReadingHuge)->Unit(benchmark::kMicrosecond);

void decimalEntryChangeHuge(benchmark::State &state)
{
    const QString texts[] = {hugeEntry(0), hugeEntry(1)};
    int i = 0;
    for (auto _ : state)
        theWindow->Text9->setText(texts[++i & 1]);
}
BENCHMARK(decimalEntryChangeHuge)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    auto picker = std::make_unique<PickerApp>();
    picker->window.show();
    QApplication::processEvents();
    theWindow = &picker->window;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
