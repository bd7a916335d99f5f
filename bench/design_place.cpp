// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// Where the benchmark report clicks and looks in the picker's window, from the design: prints
// "X,Y" in the window's pixels at scale 1.
//   design_place command     the centre of "С экрана"
//   design_place background  a place of the window's own background, below the panel, which
//                            shows the current colour
#include "picker/design.h"

#include <cstdio>
#include <cstring>

int main(int argc, char *argv[])
{
    QPoint place;
    if (argc == 2 && std::strcmp(argv[1], "command") == 0) {
        place = design::Command.toPixels().center();
    } else if (argc == 2 && std::strcmp(argv[1], "background") == 0) {
        const QRect panel = design::Shape1.toPixels();
        place = QPoint(panel.center().x(), panel.bottom() + 8);
    } else {
        std::fprintf(stderr, "usage: design_place command|background\n");
        return 2;
    }
    std::printf("%d,%d\n", place.x(), place.y());
    return 0;
}
