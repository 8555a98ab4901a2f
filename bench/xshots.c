// Keeps the first distinct pictures of a window as the X server shows them, for a look at what
// a launch puts on screen before its page (bench/first-pictures.mjs). Built by bench/run.sh:
//   cc -O2 -o bench/out/xshots bench/xshots.c -lX11
//
//   xshots TITLE COUNT TIMEOUT_MS PREFIX
//       Waits for a managed window whose title contains TITLE, then writes each picture of it
//       that differs from the one before as PREFIX-N.ppm, until COUNT pictures or TIMEOUT_MS;
//       prints one line per picture: N and the wall-clock time in milliseconds.
#define _POSIX_C_SOURCE 200809L
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static double now_ms(clockid_t clock) {
  struct timespec ts;
  clock_gettime(clock, &ts);
  return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

static int ignore_errors(Display* d, XErrorEvent* e) {
  (void)d;
  (void)e;
  return 0;
}

static Window find_window(Display* d, const char* title) {
  Atom list_atom = XInternAtom(d, "_NET_CLIENT_LIST", False), name_atom = XInternAtom(d, "_NET_WM_NAME", False);
  Atom utf8 = XInternAtom(d, "UTF8_STRING", False), type;
  int format;
  unsigned long count, rest, n;
  unsigned char *data = NULL, *name = NULL;
  Window found = 0;
  if (XGetWindowProperty(d, DefaultRootWindow(d), list_atom, 0, 4096, False, XA_WINDOW, &type, &format, &count,
                         &rest, &data) != Success || data == NULL) return 0;
  for (unsigned long i = 0; i < count && !found; i++) {
    if (XGetWindowProperty(d, ((Window*)data)[i], name_atom, 0, 1024, False, utf8, &type, &format, &n, &rest,
                           &name) == Success && name != NULL) {
      if (strstr((const char*)name, title) != NULL) found = ((Window*)data)[i];
      XFree(name);
    }
  }
  XFree(data);
  return found;
}

// The window's picture (read from the root at its place), or NULL while it is not on screen.
static XImage* grab(Display* d, Window w) {
  XWindowAttributes a;
  Window child;
  int x, y;
  if (!XGetWindowAttributes(d, w, &a) || a.map_state != IsViewable) return NULL;
  XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &x, &y, &child);
  if (x < 0 || y < 0 || x + a.width > DisplayWidth(d, 0) || y + a.height > DisplayHeight(d, 0)) return NULL;
  return XGetImage(d, DefaultRootWindow(d), x, y, a.width, a.height, AllPlanes, ZPixmap);
}

static uint64_t hash_of(XImage* im) {
  uint64_t h = 1469598103934665603ull;
  for (int r = 0; r < im->height; r++)
    for (int c = 0; c < im->width; c++) h = (h ^ (XGetPixel(im, c, r) & 0xffffff)) * 1099511628211ull;
  return h;
}

static void write_ppm(XImage* im, const char* path) {
  FILE* f = fopen(path, "wb");
  if (!f) return;
  fprintf(f, "P6\n%d %d\n255\n", im->width, im->height);
  for (int r = 0; r < im->height; r++)
    for (int c = 0; c < im->width; c++) {
      unsigned long p = XGetPixel(im, c, r);
      unsigned char rgb[3] = {(p >> 16) & 255, (p >> 8) & 255, p & 255};
      fwrite(rgb, 1, 3, f);
    }
  fclose(f);
}

int main(int argc, char** argv) {
  if (argc != 5) {
    fprintf(stderr, "usage: xshots TITLE COUNT TIMEOUT_MS PREFIX\n");
    return 1;
  }
  Display* d = XOpenDisplay(NULL);
  if (!d) return 1;
  XSetErrorHandler(ignore_errors);
  const int count = atoi(argv[2]);
  const double end = now_ms(CLOCK_MONOTONIC) + atof(argv[3]);
  Window w = 0;
  while (!(w = find_window(d, argv[1])) && now_ms(CLOCK_MONOTONIC) < end) XSync(d, False);
  uint64_t last = 0;
  int n = 0;
  while (w && n < count && now_ms(CLOCK_MONOTONIC) < end) {
    XImage* im = grab(d, w);
    if (!im) continue;
    uint64_t h = hash_of(im);
    if (h != last) {
      char path[4096];
      snprintf(path, sizeof path, "%s-%d.ppm", argv[4], ++n);
      printf("%d %.1f\n", n, now_ms(CLOCK_REALTIME));
      fflush(stdout);
      write_ppm(im, path);
      last = h;
    }
    XDestroyImage(im);
  }
  XCloseDisplay(d);
  return n == count ? 0 : 2;
}
