// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// testpic: a fullscreen xdg-shell client that shows a known picture whose every pixel encodes
// its own position: R = x & 255, G = y & 255, B = (x >> 8) << 4 | (y >> 8).
// Options: --flip MS      every MS ms invert a 64x64 block at --block X,Y (default 600,500)
//                         and print "flip <0|1> <CLOCK_MONOTONIC s>" per commit
//          --solid RRGGBB fill with one colour instead
//          --hide-cursor  set an empty pointer sprite while the pointer is over the window
//                         (mutter then has no cursor to paint; see README on CPU cost)
//          --output N     fullscreen on the compositor's Nth output (from 0) rather than where
//                         the compositor chooses
// Prints "size W H" per configure and "ready W H <t>" once the fullscreen buffer is committed.
// Plain wl_shm buffers (XRGB8888), so it needs no GPU.
#define _GNU_SOURCE
#include <wayland-client.h>
#include "xdg-shell-client-protocol.h"
#include <poll.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/timerfd.h>
#include <time.h>
#include <unistd.h>

static struct wl_compositor *comp; static struct wl_shm *shm; static struct xdg_wm_base *wm;
static struct wl_seat *seat; static struct wl_pointer *pointer; static int hide_cursor;
static struct wl_surface *surf; static struct xdg_surface *xs; static struct xdg_toplevel *top;
static int W, H, configured, running = 1, inverted; static long solid = -1;
static int bx = 600, by = 500, flipms;
static struct wl_output *outputs[8]; static int n_outputs, opt_output = -1;
static struct wl_buffer *buf[2]; static uint32_t *px[2]; static struct wl_display *gdpy;

static double now(void) { struct timespec t; clock_gettime(CLOCK_MONOTONIC, &t); return t.tv_sec + t.tv_nsec / 1e9; }
static uint32_t colour_at(int x, int y) {
    if (solid >= 0) return 0xff000000u | (uint32_t)solid;
    uint32_t r = x & 255, g = y & 255, b = ((x >> 8) << 4 | (y >> 8)) & 255;
    return 0xff000000u | r << 16 | g << 8 | b;
}
static void reg_global(void *d, struct wl_registry *r, uint32_t name, const char *iface, uint32_t v) {
    if (!strcmp(iface, "wl_compositor")) comp = wl_registry_bind(r, name, &wl_compositor_interface, 4);
    else if (!strcmp(iface, "wl_shm")) shm = wl_registry_bind(r, name, &wl_shm_interface, 1);
    else if (!strcmp(iface, "xdg_wm_base")) wm = wl_registry_bind(r, name, &xdg_wm_base_interface, 1);
    else if (!strcmp(iface, "wl_seat") && !seat) seat = wl_registry_bind(r, name, &wl_seat_interface, 1);
    else if (!strcmp(iface, "wl_output") && n_outputs < 8) outputs[n_outputs++] = wl_registry_bind(r, name, &wl_output_interface, 1);
}
// --hide-cursor: an empty sprite (surface NULL) on every enter
static void p_enter(void *d, struct wl_pointer *p, uint32_t serial, struct wl_surface *s, wl_fixed_t x, wl_fixed_t y) {
    if (hide_cursor) wl_pointer_set_cursor(p, serial, NULL, 0, 0);
}
static void p_leave(void *d, struct wl_pointer *p, uint32_t serial, struct wl_surface *s) {}
static void p_motion(void *d, struct wl_pointer *p, uint32_t t, wl_fixed_t x, wl_fixed_t y) {}
static void p_button(void *d, struct wl_pointer *p, uint32_t serial, uint32_t t, uint32_t b, uint32_t st) {}
static void p_axis(void *d, struct wl_pointer *p, uint32_t t, uint32_t a, wl_fixed_t v) {}
static const struct wl_pointer_listener p_l = {p_enter, p_leave, p_motion, p_button, p_axis};
static void seat_caps(void *d, struct wl_seat *s, uint32_t caps) {
    if ((caps & WL_SEAT_CAPABILITY_POINTER) && !pointer) { pointer = wl_seat_get_pointer(s); wl_pointer_add_listener(pointer, &p_l, NULL); }
}
static void seat_name(void *d, struct wl_seat *s, const char *n) {}
static const struct wl_seat_listener seat_l = {seat_caps, seat_name};
static void reg_remove(void *d, struct wl_registry *r, uint32_t n) {}
static const struct wl_registry_listener reg_l = {reg_global, reg_remove};
static void wm_ping(void *d, struct xdg_wm_base *w, uint32_t s) { xdg_wm_base_pong(w, s); }
static const struct xdg_wm_base_listener wm_l = {wm_ping};
static int pendW, pendH, bufW, bufH;
static void make_buffers(void); static void show(int i);
static void xs_configure(void *d, struct xdg_surface *s, uint32_t serial) {
    xdg_surface_ack_configure(s, serial); configured = 1;
    if (pendW > 0 && pendH > 0) { W = pendW; H = pendH; } else if (!W) { W = 256; H = 256; }
    if (W != bufW || H != bufH) { make_buffers(); bufW = W; bufH = H; show(inverted);
        printf("size %d %d\n", W, H); fflush(stdout); }
}
static const struct xdg_surface_listener xs_l = {xs_configure};
static void top_configure(void *d, struct xdg_toplevel *t, int32_t w, int32_t h, struct wl_array *st) { pendW = w; pendH = h; }
static void top_close(void *d, struct xdg_toplevel *t) { running = 0; }
static const struct xdg_toplevel_listener top_l = {top_configure, top_close};

static void make_buffers(void) {
    size_t size = (size_t)W * H * 4;
    int fd = memfd_create("testpic", 0);
    if (ftruncate(fd, size * 2) < 0) { perror("ftruncate"); exit(1); }
    uint8_t *m = mmap(NULL, size * 2, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    struct wl_shm_pool *pool = wl_shm_create_pool(shm, fd, size * 2);
    for (int i = 0; i < 2; i++) {
        buf[i] = wl_shm_pool_create_buffer(pool, i * size, W, H, W * 4, WL_SHM_FORMAT_XRGB8888);
        px[i] = (uint32_t *)(m + i * size);
        for (int y = 0; y < H; y++) for (int x = 0; x < W; x++) px[i][y * W + x] = colour_at(x, y);
    }
    // buffer 1 has the block inverted
    for (int y = by; y < by + 64 && y < H; y++) for (int x = bx; x < bx + 64 && x < W; x++) px[1][y * W + x] ^= 0x00ffffff;
    wl_shm_pool_destroy(pool); close(fd);
}
static int flipping;
static void show(int i) {
    wl_surface_attach(surf, buf[i], 0, 0);
    if (flipping) wl_surface_damage(surf, bx, by, 64, 64); else wl_surface_damage(surf, 0, 0, W, H);
    wl_surface_commit(surf);
    wl_display_flush(gdpy);
}
int main(int argc, char **argv) {
    for (int i = 1; i < argc; i++) {
        if (!strcmp(argv[i], "--flip") && i + 1 < argc) flipms = atoi(argv[++i]);
        else if (!strcmp(argv[i], "--block") && i + 1 < argc) sscanf(argv[++i], "%d,%d", &bx, &by);
        else if (!strcmp(argv[i], "--solid") && i + 1 < argc) solid = strtol(argv[++i], NULL, 16);
        else if (!strcmp(argv[i], "--hide-cursor")) hide_cursor = 1;
        else if (!strcmp(argv[i], "--output") && i + 1 < argc) opt_output = atoi(argv[++i]);
        else { fprintf(stderr, "testpic: unknown option %s\n", argv[i]); return 2; }
    }
    struct wl_display *dpy = gdpy = wl_display_connect(NULL);
    if (!dpy) { fprintf(stderr, "testpic: cannot connect\n"); return 1; }
    struct wl_registry *reg = wl_display_get_registry(dpy);
    wl_registry_add_listener(reg, &reg_l, NULL);
    wl_display_roundtrip(dpy);
    if (!comp || !shm || !wm) { fprintf(stderr, "testpic: missing globals\n"); return 1; }
    xdg_wm_base_add_listener(wm, &wm_l, NULL);
    if (seat) wl_seat_add_listener(seat, &seat_l, NULL);
    surf = wl_compositor_create_surface(comp);
    xs = xdg_wm_base_get_xdg_surface(wm, surf);
    xdg_surface_add_listener(xs, &xs_l, NULL);
    top = xdg_surface_get_toplevel(xs);
    xdg_toplevel_add_listener(top, &top_l, NULL);
    xdg_toplevel_set_title(top, "testpic");
    xdg_toplevel_set_app_id(top, "testpic");
    if (opt_output >= n_outputs) { fprintf(stderr, "testpic: no output %d (%d outputs)\n", opt_output, n_outputs); return 1; }
    xdg_toplevel_set_fullscreen(top, opt_output >= 0 ? outputs[opt_output] : NULL);
    wl_surface_commit(surf);
    while (!configured) { if (wl_display_dispatch(dpy) < 0) return 1; }
    // wait (up to 2 s) for the fullscreen configure that follows the first buffer
    // the compositor's first configure, as long as the tests wait for an event
    const char *patience_s = getenv("MIRVAL_TEST_PATIENCE_S");
    const int tries = (patience_s && atoi(patience_s) > 0 ? atoi(patience_s) : 30) * 20;
    for (int i = 0; i < tries && pendW <= 0; i++) { wl_display_roundtrip(dpy); usleep(50000); }
    wl_display_roundtrip(dpy);
    printf("ready %d %d %.6f\n", W, H, now()); fflush(stdout);
    int tfd = -1;
    if (flipms > 0) {
        tfd = timerfd_create(CLOCK_MONOTONIC, 0);
        struct itimerspec its = {{flipms / 1000, (flipms % 1000) * 1000000L}, {flipms / 1000, (flipms % 1000) * 1000000L}};
        timerfd_settime(tfd, 0, &its, NULL);
    }
    struct pollfd pf[2] = {{wl_display_get_fd(dpy), POLLIN, 0}, {tfd, POLLIN, 0}};
    while (running) {
        wl_display_flush(dpy);
        if (poll(pf, tfd >= 0 ? 2 : 1, -1) < 0) break;
        if (pf[0].revents & POLLIN) { if (wl_display_dispatch(dpy) < 0) break; }
        if (tfd >= 0 && (pf[1].revents & POLLIN)) {
            uint64_t n; if (read(tfd, &n, 8) < 0) break;
            inverted ^= 1; flipping = 1; show(inverted); flipping = 0;
            printf("flip %d %.6f\n", inverted, now()); fflush(stdout);
        }
    }
    return 0;
}
