// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// The floor for sampling a colour that changes every tick: the picker's own read every 10 ms,
// and for every new colour the window filled with it and six short texts drawn over it (the
// three channel values and three of its notations), as plainly as Qt paints.
#include "colour/colour.h"
#include "floor_sampling.h"

#include <QApplication>
#include <QPainter>
#include <QWidget>

namespace {

class Floor final : public QWidget
{
public:
    colour::ColourValue shown = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        const colour::Channels c = colour::split(shown);
        QPainter painter(this);
        painter.fillRect(rect(), QColor(c.red, c.green, c.blue));
        const QString texts[] = {QString::number(c.red),   QString::number(c.green),
                                 QString::number(c.blue),  colour::decimalForm(shown),
                                 colour::rrggbbLiteral(c), colour::webForm(c)};
        for (int i = 0; i < 6; ++i)
            painter.drawText(QRect(20 + 120 * (i % 3), 80 + 40 * (i / 3), 100, 20), Qt::AlignCenter,
                             texts[i]);
    }
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    Floor window;
    window.setWindowTitle(QStringLiteral("floor"));
    window.resize(397, 340);
    window.show();
    const FloorSampling sampling(&window, [&](colour::ColourValue pixel) {
        if (pixel != window.shown) {
            window.shown = pixel;
            window.update();
        }
    });
    return app.exec();
}
