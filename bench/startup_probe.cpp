// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// Starts a program and measures, as the X server sees it, the time from the start to its first
// mapped window; then its resident memory once settled and the CPU it spends while idle.
//
//   startup_probe [settle-ms] [idle-ms] -- program args...
// prints: <ms to first mapped window> <resident KiB> <idle CPU ms per second>
//         <CPU ms of the main thread to its first mapped window>
#include <xcb/xcb.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

long residentKiB(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return -1;
}

// CPU time of the process and its threads in clock ticks.
long cpuTicks(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string all((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const auto close = all.rfind(')');
    if (close == std::string::npos)
        return -1;
    std::istringstream fields(all.substr(close + 2));
    std::string field;
    long utime = 0, stime = 0;
    for (int i = 3; fields >> field; ++i) {
        if (i == 14)
            utime = std::atol(field.c_str());
        if (i == 15) {
            stime = std::atol(field.c_str());
            break;
        }
    }
    return utime + stime;
}

// CPU time the process's main thread has run, in milliseconds, to the nanosecond.
double runMs(pid_t pid)
{
    std::ifstream schedstat("/proc/" + std::to_string(pid) + "/schedstat");
    double ns = -1;
    schedstat >> ns;
    return ns / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    int first = 1;
    int settleMs = 500, idleMs = 2000;
    if (first < argc && std::strcmp(argv[first], "--") != 0)
        settleMs = std::atoi(argv[first++]);
    if (first < argc && std::strcmp(argv[first], "--") != 0)
        idleMs = std::atoi(argv[first++]);
    if (first >= argc || std::strcmp(argv[first], "--") != 0 || first + 1 >= argc) {
        std::fprintf(stderr, "usage: startup_probe [settle-ms] [idle-ms] -- program args...\n");
        return 2;
    }
    char **command = argv + first + 1;

    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "startup_probe: no X server\n");
        return 2;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));

    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(command[0], command);
        _exit(127);
    }
    double mappedMs = -1, cpuToMapMs = -1;
    pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
    while (mappedMs < 0) {
        while (xcb_generic_event_t *event = xcb_poll_for_event(c)) {
            if ((event->response_type & 0x7F) == XCB_MAP_NOTIFY &&
                reinterpret_cast<xcb_map_notify_event_t *>(event)->event == root &&
                !reinterpret_cast<xcb_map_notify_event_t *>(event)->override_redirect) {
                mappedMs = std::chrono::duration<double, std::milli>(
                               std::chrono::steady_clock::now() - start)
                               .count();
                cpuToMapMs = runMs(pid);
            }
            std::free(event);
        }
        if (mappedMs >= 0 || poll(&fd, 1, 20000) <= 0)
            break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(settleMs));
    const long rss = residentKiB(pid);
    const long before = cpuTicks(pid);
    std::this_thread::sleep_for(std::chrono::milliseconds(idleMs));
    const long after = cpuTicks(pid);
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    xcb_disconnect(c);
    const double idleCpu = (after - before) * 1000.0 / sysconf(_SC_CLK_TCK) / (idleMs / 1000.0);
    std::printf("%.1f %ld %.2f %.2f\n", mappedMs, rss, idleCpu, cpuToMapMs);
    return mappedMs < 0 ? 1 : 0;
}
