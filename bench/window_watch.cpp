// Times a program's window on an X display (Xvfb), from outside the program, for comparisons with
// other editors:
//   window_watch reference FILE -- CMD...  starts CMD, waits until its window has stayed unchanged for
//                                          1.5 s (or 4 s have passed), saves the window's pixels to FILE and ends CMD.
//   window_watch painted FILE -- CMD...    starts CMD and prints the milliseconds from its start to
//                                          the first moment its window shows what FILE holds (up to a
//                                          blinking caret), then ends CMD.
//   window_watch keys N -- CMD...          starts CMD, waits until its window is still, presses Ctrl+End,
//                                          then N times types "a" through XTest and takes it back with
//                                          BackSpace; prints the median milliseconds from the key to
//                                          the first change of the window's pixels.
// The window is the first top-level window that CMD maps; the server's damage reports say when its
// pixels change.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

using TClock = std::chrono::steady_clock;

Display* Dpy = nullptr;
int DamageEvent = 0;
pid_t Child = 0;

double MsSince(TClock::time_point T) { return std::chrono::duration<double, std::milli>(TClock::now() - T).count(); }

[[noreturn]] void Fail(const char* What)
{
  std::fprintf(stderr, "window_watch: %s\n", What);
  if (Child > 0) kill(Child, SIGKILL);
  std::exit(1);
}

void Start(char** Cmd)
{
  Child = fork();
  if (Child < 0) Fail("cannot fork");
  if (Child == 0) {
    execvp(Cmd[0], Cmd);
    _exit(127);
  }
}

void Stop()
{
  kill(Child, SIGTERM);
  for (int i = 0; i < 200; ++i) {
    if (waitpid(Child, nullptr, WNOHANG) == Child) return;
    usleep(10000);
  }
  kill(Child, SIGKILL);
  waitpid(Child, nullptr, 0);
}

// Waits for the next event up to Ms milliseconds; false on timeout.
bool NextEvent(XEvent& E, double Ms)
{
  const auto until = TClock::now() + std::chrono::duration<double, std::milli>(Ms);
  while (!XPending(Dpy)) {
    const double left = std::chrono::duration<double, std::milli>(until - TClock::now()).count();
    if (left <= 0) return false;
    pollfd p{ConnectionNumber(Dpy), POLLIN, 0};
    poll(&p, 1, static_cast<int>(left) + 1);
  }
  XNextEvent(Dpy, &E);
  return true;
}

// The window that the child maps, with damage reported for it.
Window WaitForWindow(Damage& D)
{
  for (;;) {
    XEvent e;
    if (!NextEvent(e, 20000)) Fail("no window was mapped");
    if (e.type != MapNotify || e.xmap.override_redirect) continue;
    const Window w = e.xmap.window;
    D = XDamageCreate(Dpy, w, XDamageReportNonEmpty);
    return w;
  }
}

bool IsDamage(const XEvent& E, Damage D)
{
  if (E.type != DamageEvent + XDamageNotify) return false;
  XDamageSubtract(Dpy, D, None, None);
  return true;
}

struct TImage {
  int Width = 0, Height = 0;
  std::vector<uint32_t> Pixels;
};

TImage Grab(Window W)
{
  XWindowAttributes a;
  TImage image;
  if (!XGetWindowAttributes(Dpy, W, &a)) return image;
  XImage* x = XGetImage(Dpy, W, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height), AllPlanes, ZPixmap);
  if (!x) return image;
  image.Width = a.width;
  image.Height = a.height;
  image.Pixels.reserve(static_cast<size_t>(a.width) * static_cast<size_t>(a.height));
  for (int y = 0; y < a.height; ++y)
    for (int c = 0; c < a.width; ++c) image.Pixels.push_back(static_cast<uint32_t>(XGetPixel(x, c, y)) & 0xFFFFFF);
  XDestroyImage(x);
  return image;
}

// Equal up to a caret: at most a few hundred pixels apart.
bool Shows(const TImage& A, const TImage& B)
{
  if (A.Width != B.Width || A.Height != B.Height || A.Pixels.empty()) return false;
  size_t differ = 0;
  for (size_t i = 0; i < A.Pixels.size(); ++i) differ += A.Pixels[i] != B.Pixels[i];
  return differ <= 300;
}

// Waits until the window has had no damage for QuietMs, or for at most 4 seconds (a caret may blink).
void WaitStill(Damage D, double QuietMs)
{
  const auto start = TClock::now();
  XEvent e;
  while (MsSince(start) < 4000 && NextEvent(e, QuietMs)) IsDamage(e, D);
}

void Key(KeySym Sym, bool Control = false)
{
  const KeyCode ctrl = XKeysymToKeycode(Dpy, XK_Control_L), code = XKeysymToKeycode(Dpy, Sym);
  if (Control) XTestFakeKeyEvent(Dpy, ctrl, True, CurrentTime);
  XTestFakeKeyEvent(Dpy, code, True, CurrentTime);
  XTestFakeKeyEvent(Dpy, code, False, CurrentTime);
  if (Control) XTestFakeKeyEvent(Dpy, ctrl, False, CurrentTime);
  XFlush(Dpy);
}

// The first damage after now, in milliseconds; a negative figure when none came within a second.
double FirstDamage(Damage D, TClock::time_point Since)
{
  XEvent e;
  while (NextEvent(e, 1000))
    if (IsDamage(e, D)) return MsSince(Since);
  return -1;
}

}  // namespace

int main(int argc, char** argv)
{
  if (argc < 5 || std::strcmp(argv[3], "--") != 0) {
    std::fprintf(stderr, "usage: %s reference FILE | painted FILE | keys N -- CMD [ARG...]\n", argv[0]);
    return 2;
  }
  const std::string mode = argv[1], arg = argv[2];
  Dpy = XOpenDisplay(nullptr);
  if (!Dpy) Fail("cannot open the display");
  int error = 0;
  if (!XDamageQueryExtension(Dpy, &DamageEvent, &error)) Fail("the display has no damage extension");
  XSelectInput(Dpy, DefaultRootWindow(Dpy), SubstructureNotifyMask);
  XSync(Dpy, False);
  Damage damage = 0;
  const auto start = TClock::now();
  Start(argv + 4);
  const Window w = WaitForWindow(damage);
  if (mode == "painted") {
    TImage expected;
    {
      std::ifstream in(arg, std::ios::binary);
      in.read(reinterpret_cast<char*>(&expected.Width), sizeof(int)).read(reinterpret_cast<char*>(&expected.Height), sizeof(int));
      expected.Pixels.resize(static_cast<size_t>(expected.Width) * static_cast<size_t>(expected.Height));
      in.read(reinterpret_cast<char*>(expected.Pixels.data()), static_cast<std::streamsize>(expected.Pixels.size() * 4));
      if (!in) Fail("cannot read the reference");
    }
    XEvent e;
    while (!Shows(Grab(w), expected)) {
      do {
        if (!NextEvent(e, 20000)) Fail("the window never showed the reference");
      } while (!IsDamage(e, damage));
    }
    std::printf("%.1f\n", MsSince(start));
  } else if (mode == "reference") {
    WaitStill(damage, 1500);
    const TImage image = Grab(w);
    std::ofstream out(arg, std::ios::binary);
    out.write(reinterpret_cast<const char*>(&image.Width), sizeof(int)).write(reinterpret_cast<const char*>(&image.Height), sizeof(int));
    out.write(reinterpret_cast<const char*>(image.Pixels.data()), static_cast<std::streamsize>(image.Pixels.size() * 4));
  } else if (mode == "keys") {
    WaitStill(damage, 300);
    XWindowAttributes a;
    XGetWindowAttributes(Dpy, w, &a);
    XWarpPointer(Dpy, None, w, 0, 0, 0, 0, a.width / 2, a.height / 2);
    XSetInputFocus(Dpy, w, RevertToParent, CurrentTime);
    Key(XK_End, true);
    WaitStill(damage, 500);
    std::vector<double> times;
    for (int i = 0; i < std::atoi(arg.c_str()); ++i) {
      const auto t = TClock::now();
      Key(XK_a);
      const double ms = FirstDamage(damage, t);
      if (ms >= 0) times.push_back(ms);
      WaitStill(damage, 60);
      Key(XK_BackSpace);
      WaitStill(damage, 60);
    }
    if (times.empty()) Fail("no key changed the window");
    std::sort(times.begin(), times.end());
    std::printf("%.2f\n", times[times.size() / 2]);
  } else {
    Fail("unknown mode");
  }
  Stop();
  XCloseDisplay(Dpy);
  return 0;
}
