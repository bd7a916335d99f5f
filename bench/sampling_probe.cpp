// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// Starts a sampling program on an X server and measures the CPU it spends while the colour under
// the pointer stays the same, or changes all the time, as a user sweeping across a picture
// makes it change. The screen is changed from here, so that its cost is not the program's.
//
//   sampling_probe steady|changing SECONDS [--click X,Y --check X,Y] -- program args...
// --click: where to click in the program's window, once it is mapped, to switch sampling on;
// --check: a place of the window that shows the sampled colour once sampling is on. Without a
// sign of sampling the probe fails (exit code 1): no figure is given for a program that did not
// sample.
// prints: <CPU ms per second of all the program's threads>
#include "tests/support/x11_support.h"

#include <xcb/xcb.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// CPU time of all the process's threads, in nanoseconds.
double cpuNs(pid_t pid)
{
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    double total = 0;
    if (DIR *dir = opendir(tasks.c_str())) {
        while (const dirent *entry = readdir(dir)) {
            if (entry->d_name[0] == '.')
                continue;
            std::ifstream schedstat(tasks + "/" + entry->d_name + "/schedstat");
            double ns = 0;
            if (schedstat >> ns)
                total += ns;
        }
        closedir(dir);
    }
    return total;
}

// The first window mapped on the root; none if none is within 20 s.
xcb_window_t waitForMap(xcb_connection_t *c, xcb_window_t root)
{
    pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
    for (;;) {
        while (xcb_generic_event_t *event = xcb_poll_for_event(c)) {
            xcb_window_t mapped = XCB_NONE;
            if ((event->response_type & 0x7F) == XCB_MAP_NOTIFY) {
                const auto *map = reinterpret_cast<xcb_map_notify_event_t *>(event);
                if (map->event == root)
                    mapped = map->window;
            }
            std::free(event);
            if (mapped != XCB_NONE)
                return mapped;
        }
        if (poll(&fd, 1, 20000) <= 0)
            return XCB_NONE;
    }
}

// The colour the window shows at a place of its own, as 0xRRGGBB; -1 where it cannot be read.
long pixelOf(xcb_connection_t *c, xcb_window_t root, xcb_window_t window, int x, int y)
{
    auto *at = xcb_translate_coordinates_reply(
        c, xcb_translate_coordinates(c, window, root, std::int16_t(x), std::int16_t(y)), nullptr);
    if (!at)
        return -1;
    auto *image = xcb_get_image_reply(
        c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, root, at->dst_x, at->dst_y, 1, 1, ~0u),
        nullptr);
    std::free(at);
    if (!image || xcb_get_image_data_length(image) < 4) {
        std::free(image);
        return -1;
    }
    std::uint32_t pixel = 0;
    std::memcpy(&pixel, xcb_get_image_data(image), 4); // a 24-bit true-colour screen, as Xvfb's
    std::free(image);
    return long(pixel & 0xFFFFFF);
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: sampling_probe steady|changing SECONDS [--click X,Y] -- "
                             "program args...\n");
        return 2;
    }
    const bool changing = std::strcmp(argv[1], "changing") == 0;
    const double seconds = std::atof(argv[2]);
    int first = 3;
    int clickX = -1, clickY = -1, checkX = -1, checkY = -1;
    while (first + 1 < argc && std::strncmp(argv[first], "--c", 3) == 0) {
        int *x = std::strcmp(argv[first], "--click") == 0   ? &clickX
                 : std::strcmp(argv[first], "--check") == 0 ? &checkX
                                                            : nullptr;
        if (!x || std::sscanf(argv[first + 1], "%d,%d", x, x == &clickX ? &clickY : &checkY) != 2)
            return 2;
        first += 2;
    }
    if ((clickX >= 0) != (checkX >= 0))
        return 2;
    if (first >= argc || std::strcmp(argv[first], "--") != 0 || first + 1 >= argc)
        return 2;
    char **command = argv + first + 1;

    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "sampling_probe: no X server\n");
        return 2;
    }
    xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    // A patch of the screen of our own, out of any window manager's hands, under the pointer.
    const std::uint32_t firstColour = 0x2080C0;
    std::optional<x11::SolidWindow> patch;
    patch.emplace(QRect(700, 500, 60, 60), firstColour, c);
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, screen->root, XCB_CW_EVENT_MASK, &mask);
    const auto pointerTo = [&](int x, int y) {
        xcb_warp_pointer(c, XCB_NONE, screen->root, 0, 0, 0, 0, std::int16_t(x), std::int16_t(y));
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    };
    pointerTo(730, 530);

    const pid_t pid = fork();
    if (pid == 0) {
        execvp(command[0], command);
        _exit(127);
    }
    const xcb_window_t window = waitForMap(c, screen->root);
    const auto fail = [&](const char *why) {
        std::fprintf(stderr, "sampling_probe: %s\n", why);
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        return 1;
    };
    if (window == XCB_NONE)
        return fail("the program mapped no window");
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    if (clickX >= 0) {
        const std::string click = "xdotool mousemove --window " + std::to_string(window) + " " +
                                  std::to_string(clickX) + " " + std::to_string(clickY) +
                                  " click 1";
        if (std::system(click.c_str()) != 0)
            return fail("the click failed");
        pointerTo(730, 530);
        // Sampling is on once the window shows the patch's colour.
        const auto until = Clock::now() + std::chrono::seconds(3);
        while (pixelOf(c, screen->root, window, checkX, checkY) != long(firstColour)) {
            if (Clock::now() > until)
                return fail("the click did not switch sampling on");
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));

    // The patch takes a new colour every 5 ms, so that nearly every 10 ms tick sees a new one.
    const double before = cpuNs(pid);
    const auto start = Clock::now();
    std::uint32_t colour = 0x102030;
    while (Clock::now() - start < std::chrono::duration<double>(seconds)) {
        if (changing) {
            colour = (colour * 1103515245u + 12345u) & 0xFFFFFF;
            patch->setPixel(colour);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const double spent = cpuNs(pid) - before;
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    patch.reset();
    xcb_disconnect(c);
    std::printf("%.2f\n", spent / 1e6 / elapsed);
    return 0;
}
