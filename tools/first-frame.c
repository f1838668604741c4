// Starts a program and reports the milliseconds from its exec to the first
// screenshot of the X screen that shows the clock's gold on the row through
// the middle of the screen, then ends it (SIGTERM). Used by first-frame.sh.
//
//   first-frame TIMEOUT_MS PROGRAM [ARGS...]
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double Ms(const struct timespec* a, const struct timespec* b) {
  return (b->tv_sec - a->tv_sec) * 1e3 + (b->tv_nsec - a->tv_nsec) / 1e6;
}

// The face's ring and hands: a warm yellow, nothing else on the screen is.
static int Gold(unsigned long p) {
  const unsigned r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
  return r >= 150 && g >= 120 && b <= 100 && r > b + 80;
}

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: first-frame TIMEOUT_MS PROGRAM [ARGS...]\n");
    return 2;
  }
  const double timeout = atof(argv[1]);
  Display* d = XOpenDisplay(NULL);
  if (!d) {
    fprintf(stderr, "first-frame: cannot open the display\n");
    return 1;
  }
  const Window root = DefaultRootWindow(d);
  const int width = DisplayWidth(d, DefaultScreen(d)), height = DisplayHeight(d, DefaultScreen(d));
  struct timespec start, now;
  clock_gettime(CLOCK_MONOTONIC, &start);
  const pid_t child = fork();
  if (child == 0) {
    execvp(argv[2], argv + 2);
    _exit(127);
  }
  double seen = -1;
  for (;;) {
    clock_gettime(CLOCK_MONOTONIC, &now);
    const double at = Ms(&start, &now);
    if (at > timeout) break;
    XImage* row = XGetImage(d, root, 0, height / 2, width, 1, AllPlanes, ZPixmap);
    int found = 0;
    for (int x = 0; row && x < width && !found; ++x) found = Gold(XGetPixel(row, x, 0));
    if (row) XDestroyImage(row);
    if (found) {
      seen = at;
      break;
    }
    usleep(500);
  }
  kill(child, SIGTERM);
  waitpid(child, NULL, 0);
  XCloseDisplay(d);
  if (seen < 0) {
    printf("none\n");
    return 1;
  }
  printf("%.1f\n", seen);
  return 0;
}
