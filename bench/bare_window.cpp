// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// The yardstick for start-up time and memory: a bare Qt 6 window holding the same kinds of
// controls as the picker (3 sliders, 6 line edits, 3 buttons) and nothing else.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare"));
    window.resize(395, 315);
    for (int i = 0; i < 3; ++i) {
        auto *slider = new QSlider(Qt::Horizontal, &window);
        slider->setRange(0, 255);
        slider->setGeometry(2, 135 + 25 * i, 340, 24);
    }
    for (int i = 0; i < 6; ++i)
        (new QLineEdit(&window))->setGeometry(23 + 110 * (i % 3), 72 + 39 * (i / 3), 97, 21);
    for (int i = 0; i < 3; ++i)
        (new QPushButton(QStringLiteral("Button"), &window))->setGeometry(72 + 83 * i, 212, 72, 27);
    window.show();
    return app.exec();
}
