// SPDX-License-Identifier: GPL-3.0-or-later
// Times a program from its exec to the first picture it puts on the
// screen that is not all black, as the X server sees it: the root window's
// damage is watched (the server's own record of what was drawn), and each
// damaged rectangle is read back and looked at. The time is that of the
// damage's report, not of the look that follows, which takes longer the
// further down the first colour is. Prints milliseconds, then stops the
// program (whose own output is thrown away). The X server should have a
// black root (Xvfb -br).
//
//   first_picture COMMAND [ARGUMENT...]
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>

namespace {

double nowMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

bool anyColour(Display* display, Window root, const XRectangle& r) {
  XImage* image = XGetImage(display, root, r.x, r.y, r.width, r.height, AllPlanes, ZPixmap);
  if (image == nullptr) return false;
  bool found = false;
  if (image->bits_per_pixel == 32 && image->byte_order == LSBFirst) {
    // The pixels as they lie, row by row.
    for (int y = 0; y < image->height && !found; ++y) {
      const auto* row =
          reinterpret_cast<const unsigned char*>(image->data) + static_cast<long>(y) * image->bytes_per_line;
      for (int x = 0; x < image->width && !found; ++x) found = (row[4 * x] | row[4 * x + 1] | row[4 * x + 2]) != 0;
    }
    XDestroyImage(image);
    return found;
  }
  for (int y = 0; y < image->height && !found; ++y) {
    for (int x = 0; x < image->width && !found; ++x) found = (XGetPixel(image, x, y) & 0xFFFFFF) != 0;
  }
  XDestroyImage(image);
  return found;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: first_picture COMMAND [ARGUMENT...]\n");
    return 2;
  }
  // A server busy with the last run's clients going may turn one away for
  // a moment.
  Display* display = XOpenDisplay(nullptr);
  for (int tries = 0; display == nullptr && tries < 50; ++tries) {
    usleep(20'000);
    display = XOpenDisplay(nullptr);
  }
  if (display == nullptr) {
    std::fprintf(stderr, "first_picture: no X display\n");
    return 1;
  }
  int eventBase = 0, errorBase = 0;
  if (!XDamageQueryExtension(display, &eventBase, &errorBase)) {
    std::fprintf(stderr, "first_picture: the X server has no damage extension\n");
    return 1;
  }
  const Window root = DefaultRootWindow(display);
  XDamageCreate(display, root, XDamageReportRawRectangles);
  XSync(display, False);
  // A new damage object first reports the whole root as it stands: that
  // is no picture of the program's, and looking at it would keep this
  // process and the server busy while the program starts.
  while (XPending(display) > 0) {
    XEvent e;
    XNextEvent(display, &e);
  }

  const double start = nowMs();
  const pid_t child = fork();
  if (child == 0) {
    // Only this program's figure goes to standard output.
    const int quiet = open("/dev/null", O_WRONLY);
    if (quiet >= 0) dup2(quiet, STDOUT_FILENO);
    execvp(argv[1], argv + 1);
    _exit(127);
  }
  int status = 1;
  pollfd watch{ConnectionNumber(display), POLLIN, 0};
  while (nowMs() - start < 20000) {
    if (XPending(display) == 0) {
      poll(&watch, 1, 100);
      continue;
    }
    XEvent e;
    XNextEvent(display, &e);
    if (e.type != eventBase + XDamageNotify) continue;
    const double reported = nowMs();
    const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(e);
    if (anyColour(display, root, damage.area)) {
      std::printf("%.1f\n", reported - start);
      status = 0;
      break;
    }
  }
  if (status != 0) std::fprintf(stderr, "first_picture: no picture within 20 s\n");
  kill(child, SIGTERM);
  waitpid(child, nullptr, 0);
  return status;
}
