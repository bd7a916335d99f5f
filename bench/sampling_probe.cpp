// Starts a sampling program on an X server and measures the CPU it spends while the colour under
// the pointer stays the same, or changes all the time, as a user sweeping across a picture
// makes it change. The screen is changed from here, so that its cost is not the program's.
//
//   sampling_probe steady|changing SECONDS [--click X,Y] -- program args...
// --click: where to click, once the program's window is mapped, to switch sampling on.
// prints: <CPU ms per second of all the program's threads>
#include <xcb/xcb.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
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

void waitForMap(xcb_connection_t *c, xcb_window_t root)
{
    pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
    for (;;) {
        while (xcb_generic_event_t *event = xcb_poll_for_event(c)) {
            const bool mapped = (event->response_type & 0x7F) == XCB_MAP_NOTIFY &&
                                reinterpret_cast<xcb_map_notify_event_t *>(event)->event == root;
            std::free(event);
            if (mapped)
                return;
        }
        if (poll(&fd, 1, 20000) <= 0)
            return;
    }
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
    int clickX = -1, clickY = -1;
    if (std::strcmp(argv[first], "--click") == 0 && first + 1 < argc) {
        std::sscanf(argv[first + 1], "%d,%d", &clickX, &clickY);
        first += 2;
    }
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
    const xcb_window_t patch = xcb_generate_id(c);
    const std::uint32_t values[] = {0x2080C0, 1};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, patch, screen->root, 700, 500, 60, 60, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    xcb_map_window(c, patch);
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
    waitForMap(c, screen->root);
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    if (clickX >= 0) {
        const std::string click = "xdotool mousemove " + std::to_string(clickX) + " " +
                                  std::to_string(clickY) + " click 1";
        if (std::system(click.c_str()) != 0)
            std::fprintf(stderr, "sampling_probe: the click failed\n");
        pointerTo(730, 530);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));

    // The patch takes a new colour every 5 ms, so that nearly every 10 ms tick sees a new one.
    const double before = cpuNs(pid);
    const auto start = Clock::now();
    std::uint32_t colour = 0x102030;
    while (Clock::now() - start < std::chrono::duration<double>(seconds)) {
        if (changing) {
            colour = (colour * 1103515245u + 12345u) & 0xFFFFFF;
            xcb_change_window_attributes(c, patch, XCB_CW_BACK_PIXEL, &colour);
            xcb_clear_area(c, 0, patch, 0, 0, 0, 0);
            xcb_flush(c);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const double spent = cpuNs(pid) - before;
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    xcb_disconnect(c);
    std::printf("%.2f\n", spent / 1e6 / elapsed);
    return 0;
}
