// Watches a window's pixels on the X server, for benchmarks of the real application where the
// page cannot be asked anything: when the window first shows more than one colour, and how long
// after a real key press (XTEST) its picture first changes. Built by bench/run.sh:
//   cc -O2 -o bench/out/xwatch bench/xwatch.c -lX11 -lXtst
//
//   xwatch paint TITLE TIMEOUT_MS
//       Waits for a managed window titled TITLE, then until its area holds more than one colour;
//       prints the wall-clock time of that moment in milliseconds (comparable to Date.now()).
//   xwatch page TITLE TIMEOUT_MS
//       Like paint, but waits until the middle of the window shows white paper (a page of a
//       document: no window's own background is pure white).
//   xwatch band TITLE DURATION_MS
//       For DURATION_MS, reads the middle of the window (the central half of the thin middle band
//       below) as often as it can and prints one line each time its picture changes (and one
//       for the first): the wall-clock milliseconds, the picture's hash, and 1 when the picture
//       is a single colour (a blank frame). A document reloaded in place should show two
//       pictures only: the old page and the new one.
//   xwatch turn TITLE KEYSYM RUNS SETTLE_MS
//       RUNS times: waits until the window's picture (its middle band, see TURN_BAND_*) has not
//       changed for SETTLE_MS, presses and releases KEYSYM, and prints one line: the milliseconds
//       from the press to the first changed picture, then how many distinct pictures a thin band
//       across the middle of the window went through from then until it held still for
//       FRAMES_STILL_MS (longer than a frame of a busy machine), and the milliseconds that took (so an animation's frames per second).
//
// TITLE matches any window whose title contains it.
//
// Pictures are read from the root window at the window's place, so a window that is being
// mapped or resized never makes XGetImage fail. Exit status 2 on a time-out or a missing window.
#define _POSIX_C_SOURCE 200809L
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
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

static void sleep_ms(double ms) {
  struct timespec ts = {(time_t)(ms / 1000), (long)((ms - (time_t)(ms / 1000) * 1000) * 1e6)};
  nanosleep(&ts, NULL);
}

static int ignore_errors(Display* d, XErrorEvent* e) {
  (void)d;
  (void)e;
  return 0;
}

// The managed client window whose title contains `title` (from _NET_CLIENT_LIST), or 0.
static Window find_window(Display* d, const char* title) {
  Atom list_atom = XInternAtom(d, "_NET_CLIENT_LIST", False);
  Atom name_atom = XInternAtom(d, "_NET_WM_NAME", False);
  Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
  Atom type;
  int format;
  unsigned long count, rest;
  unsigned char* data = NULL;
  Window found = 0;
  if (XGetWindowProperty(d, DefaultRootWindow(d), list_atom, 0, 4096, False, XA_WINDOW, &type, &format,
                         &count, &rest, &data) != Success || data == NULL) {
    return 0;
  }
  Window* windows = (Window*)data;
  for (unsigned long i = 0; i < count && !found; i++) {
    unsigned char* name = NULL;
    unsigned long n;
    if (XGetWindowProperty(d, windows[i], name_atom, 0, 1024, False, utf8, &type, &format, &n, &rest,
                           &name) == Success && name != NULL) {
      if (strstr((const char*)name, title) != NULL) found = windows[i];
      XFree(name);
    }
  }
  XFree(data);
  return found;
}

// A hash of the window's current picture between the fractions `top` and `bottom` of its height,
// or 0 with *uniform untouched when it cannot be read.
static uint64_t picture_hash(Display* d, Window w, double top, double bottom, int* uniform) {
  XWindowAttributes attrs;
  Window child;
  int x, y;
  if (!XGetWindowAttributes(d, w, &attrs) || attrs.map_state != IsViewable) return 0;
  XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &x, &y, &child);
  int sw = DisplayWidth(d, DefaultScreen(d)), sh = DisplayHeight(d, DefaultScreen(d));
  if (x < 0 || y < 0 || x + attrs.width > sw || y + attrs.height > sh) return 0;
  int width = attrs.width;
  int height = (int)(attrs.height * (bottom - top));
  y += (int)(attrs.height * top);
  if (width <= 0 || height <= 0) return 0;
  XImage* image = XGetImage(d, DefaultRootWindow(d), x, y, width, height, AllPlanes, ZPixmap);
  if (image == NULL) return 0;
  uint64_t hash = 1469598103934665603ull;  // FNV-1a over the pixels
  unsigned long first = XGetPixel(image, 0, 0) & (image->bits_per_pixel == 32 ? 0xffffff : ~0ul);
  int same = 1;
  for (int row = 0; row < height; row++) {
    const uint32_t* line = (const uint32_t*)(image->data + (size_t)row * image->bytes_per_line);
    for (int col = 0; col < width; col++) {
      uint32_t px = image->bits_per_pixel == 32 ? line[col] & 0xffffff : (uint32_t)XGetPixel(image, col, row);
      if (same && px != first) same = 0;
      hash = (hash ^ px) * 1099511628211ull;
    }
  }
  XDestroyImage(image);
  *uniform = same;
  return hash ? hash : 1;
}

// The share of pure white pixels in the band of the window between `top` and `bottom`; -1 when
// it cannot be read.
static double white_share(Display* d, Window w, double top, double bottom) {
  XWindowAttributes attrs;
  Window child;
  int x, y;
  if (!XGetWindowAttributes(d, w, &attrs) || attrs.map_state != IsViewable) return -1;
  XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &x, &y, &child);
  int sw = DisplayWidth(d, DefaultScreen(d)), sh = DisplayHeight(d, DefaultScreen(d));
  if (x < 0 || y < 0 || x + attrs.width > sw || y + attrs.height > sh) return -1;
  int height = (int)(attrs.height * (bottom - top));
  y += (int)(attrs.height * top);
  if (attrs.width <= 0 || height <= 0) return -1;
  XImage* image = XGetImage(d, DefaultRootWindow(d), x, y, attrs.width, height, AllPlanes, ZPixmap);
  if (image == NULL) return -1;
  long white = 0;
  for (int row = 0; row < height; row++) {
    for (int col = 0; col < attrs.width; col++) {
      if ((XGetPixel(image, col, row) & 0xffffff) == 0xffffff) white++;
    }
  }
  XDestroyImage(image);
  return (double)white / ((double)attrs.width * height);
}

// Asks the window manager to activate `w` and waits (at most a second) until it has the keyboard
// focus: XTEST keys go to whichever window has it.
static void focus_window(Display* d, Window w) {
  XEvent e;
  memset(&e, 0, sizeof e);
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = XInternAtom(d, "_NET_ACTIVE_WINDOW", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = 2;  // from a pager: honoured without a time stamp check
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  XSync(d, False);
  double end = now_ms(CLOCK_MONOTONIC) + 1000;
  for (;;) {
    Window focused;
    int revert;
    XGetInputFocus(d, &focused, &revert);
    // The focus may sit on the client window or on a child of it.
    for (Window f = focused; f && f != PointerRoot;) {
      if (f == w) return;
      Window root, parent, *children = NULL;
      unsigned int count;
      if (!XQueryTree(d, f, &root, &parent, &children, &count)) break;
      if (children) XFree(children);
      f = parent == root ? 0 : parent;
    }
    if (now_ms(CLOCK_MONOTONIC) > end) return;
    sleep_ms(5);
  }
}

static Window wait_window(Display* d, const char* title, double timeout_ms) {
  double end = now_ms(CLOCK_MONOTONIC) + timeout_ms;
  Window w;
  while (!(w = find_window(d, title))) {
    if (now_ms(CLOCK_MONOTONIC) > end) return 0;
    sleep_ms(2);
  }
  return w;
}

// Polls the window named `title` until `shown` says its picture is there, then prints the time.
static int watch_until(Display* d, const char* title, double timeout_ms, int (*shown)(Display*, Window),
                       int poll_ms, const char* never) {
  double end = now_ms(CLOCK_MONOTONIC) + timeout_ms;
  Window w = wait_window(d, title, timeout_ms);
  if (!w) {
    fprintf(stderr, "xwatch: no window\n");
    return 2;
  }
  for (;;) {
    if (shown(d, w)) {
      printf("%.1f\n", now_ms(CLOCK_REALTIME));
      return 0;
    }
    if (now_ms(CLOCK_MONOTONIC) > end) {
      fprintf(stderr, "xwatch: %s\n", never);
      return 2;
    }
    sleep_ms(poll_ms);
  }
}

static int painted(Display* d, Window w) {
  int uniform = 1;
  return picture_hash(d, w, 0, 1, &uniform) && !uniform;
}

// A page is on screen once this share of the window's middle band is white paper.
#define PAGE_WHITE_SHARE 0.12

static int page_shown(Display* d, Window w) { return white_share(d, w, 0.4, 0.6) >= PAGE_WHITE_SHARE; }

static int watch_paint(Display* d, const char* title, double timeout_ms) {
  return watch_until(d, title, timeout_ms, painted, 1, "the window stayed blank");
}

static int watch_page(Display* d, const char* title, double timeout_ms) {
  return watch_until(d, title, timeout_ms, page_shown, 2, "no page shown");
}

// The band of the window watched for a turn: below the toasts near the top and above the page
// indicator near the bottom, which come and go on timers of their own.
#define TURN_BAND_TOP 0.15
#define TURN_BAND_BOTTOM 0.85
// The thin band whose distinct pictures are counted as an animation's frames, and how long it
// must hold still for the animation to count as over.
#define FRAMES_BAND_TOP 0.46
#define FRAMES_BAND_BOTTOM 0.54
#define FRAMES_STILL_MS 400

static int watch_turns(Display* d, const char* title, const char* keysym, int runs, double settle_ms) {
  Window w = wait_window(d, title, 10000);
  KeyCode code = XKeysymToKeycode(d, XStringToKeysym(keysym));
  if (!w || !code) {
    fprintf(stderr, "xwatch: %s\n", w ? "unknown key" : "no window");
    return 2;
  }
  for (int run = 0; run < runs; run++) {
    // Still for settle_ms: the previous turn, its re-render and any fade have ended.
    int uniform;
    uint64_t last = picture_hash(d, w, TURN_BAND_TOP, TURN_BAND_BOTTOM, &uniform);
    double still_since = now_ms(CLOCK_MONOTONIC), give_up = still_since + 30000;
    while (now_ms(CLOCK_MONOTONIC) - still_since < settle_ms) {
      if (now_ms(CLOCK_MONOTONIC) > give_up) {
        fprintf(stderr, "xwatch: the window never held still\n");
        return 2;
      }
      sleep_ms(5);
      uint64_t h = picture_hash(d, w, TURN_BAND_TOP, TURN_BAND_BOTTOM, &uniform);
      if (h != last) {
        last = h;
        still_since = now_ms(CLOCK_MONOTONIC);
      }
    }
    focus_window(d, w);
    double pressed = now_ms(CLOCK_MONOTONIC);
    XTestFakeKeyEvent(d, code, True, CurrentTime);
    XTestFakeKeyEvent(d, code, False, CurrentTime);
    XFlush(d);
    double changed;
    for (;;) {
      uint64_t h = picture_hash(d, w, TURN_BAND_TOP, TURN_BAND_BOTTOM, &uniform);
      changed = now_ms(CLOCK_MONOTONIC);
      if (h && h != last) break;
      if (changed - pressed > 10000) {
        fprintf(stderr, "xwatch: no change within 10 s of pressing %s\n", keysym);
        return 2;
      }
      sleep_ms(0.5);
    }
    // The frames: every change of the thin band until it holds still.
    int frames = 1;
    uint64_t band = picture_hash(d, w, FRAMES_BAND_TOP, FRAMES_BAND_BOTTOM, &uniform);
    double band_since = now_ms(CLOCK_MONOTONIC), last_change = changed;
    while (now_ms(CLOCK_MONOTONIC) - band_since < FRAMES_STILL_MS && now_ms(CLOCK_MONOTONIC) - changed < 5000) {
      sleep_ms(1);
      uint64_t h = picture_hash(d, w, FRAMES_BAND_TOP, FRAMES_BAND_BOTTOM, &uniform);
      if (h && h != band) {
        band = h;
        frames++;
        band_since = last_change = now_ms(CLOCK_MONOTONIC);
      }
    }
    printf("%.1f %d %.1f\n", changed - pressed, frames, last_change - changed);
    fflush(stdout);
  }
  return 0;
}

// A hash of the window's picture inside the fractions [left, right) of its width and [top,
// bottom) of its height; 0 when it cannot be read. *uniform tells a single-colour picture.
static uint64_t area_hash(Display* d, Window w, double left, double right, double top, double bottom,
                          int* uniform) {
  XWindowAttributes attrs;
  Window child;
  int x, y;
  if (!XGetWindowAttributes(d, w, &attrs) || attrs.map_state != IsViewable) return 0;
  XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &x, &y, &child);
  int sw = DisplayWidth(d, DefaultScreen(d)), sh = DisplayHeight(d, DefaultScreen(d));
  if (x < 0 || y < 0 || x + attrs.width > sw || y + attrs.height > sh) return 0;
  int width = (int)(attrs.width * (right - left)), height = (int)(attrs.height * (bottom - top));
  x += (int)(attrs.width * left);
  y += (int)(attrs.height * top);
  if (width <= 0 || height <= 0) return 0;
  XImage* image = XGetImage(d, DefaultRootWindow(d), x, y, width, height, AllPlanes, ZPixmap);
  if (image == NULL) return 0;
  uint64_t hash = 1469598103934665603ull;
  unsigned long first = XGetPixel(image, 0, 0) & 0xffffff;
  int same = 1;
  for (int row = 0; row < height; row++) {
    for (int col = 0; col < width; col++) {
      unsigned long px = XGetPixel(image, col, row) & 0xffffff;
      if (same && px != first) same = 0;
      hash = (hash ^ px) * 1099511628211ull;
    }
  }
  XDestroyImage(image);
  *uniform = same;
  return hash ? hash : 1;
}

static int watch_band(Display* d, const char* title, double duration_ms) {
  Window w = wait_window(d, title, 10000);
  if (!w) {
    fprintf(stderr, "xwatch: no window\n");
    return 2;
  }
  double end = now_ms(CLOCK_MONOTONIC) + duration_ms;
  uint64_t last = 0;
  while (now_ms(CLOCK_MONOTONIC) < end) {
    int uniform = 0;
    uint64_t h = area_hash(d, w, 0.25, 0.75, FRAMES_BAND_TOP, FRAMES_BAND_BOTTOM, &uniform);
    if (h && h != last) {
      last = h;
      printf("%.1f %016llx %d\n", now_ms(CLOCK_REALTIME), (unsigned long long)h, uniform);
      fflush(stdout);
    }
    sleep_ms(0.5);
  }
  return 0;
}

int main(int argc, char** argv) {
  Display* d = XOpenDisplay(NULL);
  if (d == NULL) {
    fprintf(stderr, "xwatch: cannot open the display\n");
    return 1;
  }
  XSetErrorHandler(ignore_errors);
  int status = 1;
  if (argc == 4 && strcmp(argv[1], "paint") == 0) {
    status = watch_paint(d, argv[2], atof(argv[3]));
  } else if (argc == 4 && strcmp(argv[1], "page") == 0) {
    status = watch_page(d, argv[2], atof(argv[3]));
  } else if (argc == 4 && strcmp(argv[1], "band") == 0) {
    status = watch_band(d, argv[2], atof(argv[3]));
  } else if (argc == 6 && strcmp(argv[1], "turn") == 0) {
    status = watch_turns(d, argv[2], argv[3], atoi(argv[4]), atof(argv[5]));
  } else {
    fprintf(stderr, "usage: xwatch paint|page TITLE TIMEOUT_MS | xwatch turn TITLE KEYSYM RUNS SETTLE_MS\n");
  }
  XCloseDisplay(d);
  return status;
}
