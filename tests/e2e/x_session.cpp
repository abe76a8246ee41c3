/*
 * Runs a private Xvfb server and drives programs on it as a user would: it launches them, finds
 * their windows by title, sends pointer and key events and reads pixels back. The session owns the
 * server and one display connection; a process owns its child and kills it when destroyed. Input
 * calls end in XSync, which shows that the server has handled the event, not that the program has
 * reacted, so callers poll for the effect.
 */
#include "x_session.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace xharness {

namespace {
using clock = std::chrono::steady_clock;

// Xlib's default error handler ends the process; a window that vanished
// between two calls is an ordinary event here, so errors are only counted.
int x_errors = 0;
int count_error(Display*, XErrorEvent*) {
  ++x_errors;
  return 0;
}

[[noreturn]] void fail(const std::string& what) {
  throw std::runtime_error(what + ": " + std::strerror(errno));
}

// In a forked child: a signal when the parent (the test) dies, so that no
// child outlives it; stdin and stdout, and stderr if `quiet`, to /dev/null.
void detach_child(int death_signal, bool quiet) {
  // The setting survives the exec that follows, so it holds for the launched program too.
  prctl(PR_SET_PDEATHSIG, death_signal);
  const int null = open("/dev/null", O_RDWR);
  if (null >= 0) {
    dup2(null, 0);
    dup2(null, 1);
    if (quiet) dup2(null, 2);
  }
}
}  // namespace

// The condition is tested before the clock, so it is tried at least once, even with a zero or
// negative limit, and once more after the last sleep.
bool wait_until(const std::function<bool()>& done, milliseconds limit, milliseconds interval) {
  const auto deadline = clock::now() + limit;
  for (;;) {
    if (done()) return true;
    if (clock::now() >= deadline) return false;
    std::this_thread::sleep_for(interval);
  }
}

// ---- process

process::process(process&& other) noexcept : pid_(other.pid_), status_(other.status_) {
  other.pid_ = -1;
}

process& process::operator=(process&& other) noexcept {
  if (this != &other) {
    // The child held so far is killed and collected first, or it would be left with no owner.
    kill();
    pid_ = other.pid_;
    status_ = other.status_;
    other.pid_ = -1;
  }
  return *this;
}

process::~process() { kill(); }

// Collects the exit status once and keeps it, since the system may reuse a pid that has been
// waited for. The options are those of waitpid: WNOHANG to look, 0 to block. True means nothing is
// left to wait for, which includes an object without a child.
bool process::reap(int options) {
  if (pid_ < 0 || status_) return true;
  int status = 0;
  const pid_t r = waitpid(pid_, &status, options);
  if (r == pid_) {
    // A child ended by a signal counts as 128 plus the signal's number, so SIGKILL (9) gives 137.
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return true;
  }
  if (r < 0 && errno == ECHILD) {
    status_ = timed_out;  // reaped elsewhere; nothing left to wait for
    return true;
  }
  return false;
}

bool process::running() { return !reap(WNOHANG); }

int process::wait_exit(milliseconds limit) {
  if (pid_ < 0) return timed_out;
  // A child that overruns is killed and this call returns timed_out; a later call returns the
  // status that kill collected.
  if (!wait_until([this] { return reap(WNOHANG); }, limit, milliseconds(2))) {
    kill();
    return timed_out;
  }
  return *status_;
}

void process::kill() {
  // Looks first, so that no signal goes to a pid already collected.
  if (pid_ < 0 || reap(WNOHANG)) return;
  ::kill(pid_, SIGKILL);
  reap(0);
}

// ---- x_session

x_session::x_session(milliseconds limit) {
  const auto deadline = clock::now() + limit;
  int fds[2];
  // Both ends close on exec; the child clears that flag on the write end alone, which Xvfb must
  // inherit to report its display number.
  if (pipe2(fds, O_CLOEXEC) != 0) fail("pipe");
  server_ = fork();
  if (server_ < 0) fail("fork");
  if (server_ == 0) {
    // Xvfb removes its lock file on SIGTERM. Its start-up warnings about
    // fonts and keymaps would only bury the tests' own output.
    detach_child(SIGTERM, true);
    fcntl(fds[1], F_SETFD, 0);
    const std::string fd = std::to_string(fds[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten",
           "tcp", static_cast<char*>(nullptr));
    _exit(127);
  }
  ::close(fds[1]);

  // Xvfb writes its display number and a newline once it accepts clients.
  std::string number;
  // One deadline covers the whole number, so the time left is worked out again for each byte. If
  // Xvfb exits early, read returns 0, because the parent has closed its own write end, and the
  // start fails without using up the limit.
  while (number.empty() || number.back() != '\n') {
    const auto left = std::chrono::duration_cast<milliseconds>(deadline - clock::now());
    pollfd p{fds[0], POLLIN, 0};
    char c;
    if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0 ||
        read(fds[0], &c, 1) != 1) {
      ::close(fds[0]);
      ::kill(server_, SIGKILL);
      waitpid(server_, nullptr, 0);
      throw std::runtime_error("Xvfb did not start in time (is the xvfb package installed?)");
    }
    number += c;
  }
  ::close(fds[0]);
  // "99\n" becomes the display name ":99".
  number.pop_back();
  name_ = ":" + number;

  // The counter and the handler belong to the whole test process, so a new session starts the
  // count again from zero.
  x_errors = 0;
  XSetErrorHandler(count_error);
  wait_until([this] { return (dpy_ = XOpenDisplay(name_.c_str())) != nullptr; },
             std::chrono::duration_cast<milliseconds>(deadline - clock::now()));
  int event, error, major, minor;
  if (dpy_ == nullptr || !XTestQueryExtension(dpy_, &event, &error, &major, &minor)) {
    // A constructor that throws runs no destructor, so the server is ended here.
    stop();
    throw std::runtime_error("Xvfb on " + name_ + " did not answer, or has no XTest");
  }
}

x_session::~x_session() { stop(); }

int x_session::errors() const {
  XSync(dpy_, False);  // errors of requests still on their way count too
  return x_errors;
}

// The connection is closed before the server ends, since Xlib by default ends the calling process
// when a connection in use breaks. Both members are reset, so a second call does nothing.
void x_session::stop() {
  if (dpy_ != nullptr) XCloseDisplay(dpy_);
  dpy_ = nullptr;
  if (server_ > 0) {
    ::kill(server_, SIGTERM);
    // Killed with SIGKILL if it has not ended by then.
    process(server_).wait_exit(std::chrono::seconds(5));
    server_ = -1;
  }
}

process x_session::launch(const std::string& path, const std::vector<std::string>& args,
                          const std::string& stderr_path) const {
  // Built before the fork: the child only execs.
  std::vector<std::string> env_strings{"DISPLAY=" + name_};
  // The caller's own DISPLAY is dropped, so that the program opens its windows on this server.
  for (char** e = environ; *e != nullptr; ++e)
    if (std::strncmp(*e, "DISPLAY=", 8) != 0) env_strings.emplace_back(*e);
  std::vector<char*> envp;
  // These pointers reach into the strings, so the string vectors must not change from here on.
  for (std::string& s : env_strings) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::vector<std::string> arg_strings{path};
  arg_strings.insert(arg_strings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& s : arg_strings) argv.push_back(s.data());
  argv.push_back(nullptr);

  const pid_t pid = fork();
  if (pid < 0) fail("fork");
  if (pid == 0) {
    detach_child(SIGKILL, false);
    if (!stderr_path.empty()) {
      const int err = open(stderr_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (err < 0) _exit(127);
      dup2(err, 2);
    }
    execve(path.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  return process(pid);
}

namespace {
// The viewable top-level window whose title `matches`, or None.
Window find_titled(const x_session& x, const std::function<bool(const std::string&)>& matches) {
  // The list runs from bottom to top and the loop does not stop at a match, so of several matches
  // the topmost wins.
  Window found = None;
  for (Window w : x.stacking_order()) {
    XWindowAttributes a;
    if (matches(x.title(w)) && XGetWindowAttributes(x.display(), w, &a) &&
        a.map_state == IsViewable)
      found = w;
  }
  return found;
}
}  // namespace

std::string x_session::title(Window w) const {
  char* name = nullptr;
  if (!XFetchName(dpy_, w, &name) || name == nullptr) return "";
  std::string text = name;
  XFree(name);
  return text;
}

Window x_session::find_window(const std::string& title) const {
  return find_titled(*this, [&](const std::string& t) { return t == title; });
}

Window x_session::wait_window(const std::string& title, milliseconds limit) const {
  Window w = None;
  wait_until([&] { return (w = find_window(title)) != None; }, limit);
  return w;
}

Window x_session::wait_window_prefix(const std::string& prefix, milliseconds limit) const {
  Window w = None;
  wait_until(
      [&] {
        return (w = find_titled(*this, [&](const std::string& t) {
                  return t.compare(0, prefix.size(), prefix) == 0;
                })) != None;
      },
      limit);
  return w;
}

std::optional<rect> x_session::geometry(Window w) const {
  XWindowAttributes a;
  Window child;
  int x, y;
  // The attributes give a position relative to the parent, so the window's origin is translated to
  // root coordinates. A window that has gone makes the result empty.
  if (!XGetWindowAttributes(dpy_, w, &a) ||
      !XTranslateCoordinates(dpy_, w, DefaultRootWindow(dpy_), 0, 0, &x, &y, &child))
    return std::nullopt;
  return rect{x, y, a.width, a.height};
}

std::vector<Window> x_session::stacking_order() const {
  Window root, parent, *children = nullptr;
  unsigned n = 0;
  std::vector<Window> order;
  if (XQueryTree(dpy_, DefaultRootWindow(dpy_), &root, &parent, &children, &n)) {
    order.assign(children, children + n);
    if (children != nullptr) XFree(children);
  }
  return order;
}

// Walks from the bottom up: on reaching the upper window, the lower one has been passed if it lies
// beneath. False if either is not in the list.
bool x_session::is_above(Window upper, Window lower) const {
  bool seen_lower = false;
  for (Window w : stacking_order()) {
    if (w == lower) seen_lower = true;
    if (w == upper) return seen_lower;
  }
  return false;
}

std::optional<image> x_session::capture(Window w) const {
  XWindowAttributes a;
  if (!XGetWindowAttributes(dpy_, w, &a) || a.map_state != IsViewable) return std::nullopt;
  XImage* xi = XGetImage(dpy_, w, 0, 0, static_cast<unsigned>(a.width),
                         static_cast<unsigned>(a.height), AllPlanes, ZPixmap);
  if (xi == nullptr) return std::nullopt;
  // The session's server is 24-bit TrueColor on this machine, 32 bits a
  // pixel, least significant byte first: blue, green, red, unused. Read
  // straight from the image's bytes (XGetPixel, one call a pixel, takes
  // longer than a frame of the program).
  if (xi->bits_per_pixel != 32 || xi->byte_order != LSBFirst || xi->red_mask != 0xff0000 ||
      xi->green_mask != 0xff00 || xi->blue_mask != 0xff) {
    XDestroyImage(xi);
    throw std::runtime_error("the X server's pixels are not 32-bit 0xRRGGBB");
  }
  image img;
  img.width = a.width;
  img.height = a.height;
  img.pixels.resize(static_cast<std::size_t>(a.width) * a.height);
  for (int y = 0; y < a.height; ++y) {
    // Rows lie bytes_per_line apart, which may be more than the pixels themselves fill.
    const auto* row = reinterpret_cast<const unsigned char*>(xi->data) +
                      static_cast<std::size_t>(y) * xi->bytes_per_line;
    std::uint32_t* out = &img.pixels[static_cast<std::size_t>(y) * a.width];
    for (int x = 0; x < a.width; ++x) {
      const unsigned char* p = row + 4 * x;
      // The bytes 33 22 11 00 become 0x112233.
      out[x] = std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0];
    }
  }
  XDestroyImage(xi);
  return img;
}

void x_session::flush() const { XSync(dpy_, False); }

void x_session::move_pointer(int screen_x, int screen_y) const {
  XTestFakeMotionEvent(dpy_, DefaultScreen(dpy_), screen_x, screen_y, CurrentTime);
  flush();
}

void x_session::move_pointer(Window w, int x, int y) const {
  // With the window at (10, 10), its pixel (200, 150) is screen (210, 160). If the window has
  // gone, the pointer stays put.
  const std::optional<rect> g = geometry(w);
  if (g) move_pointer(g->x + x, g->y + y);
}

void x_session::press_button(unsigned button) const {
  XTestFakeButtonEvent(dpy_, button, True, CurrentTime);
  flush();
}

void x_session::release_button(unsigned button) const {
  XTestFakeButtonEvent(dpy_, button, False, CurrentTime);
  flush();
}

void x_session::click(unsigned button) const {
  press_button(button);
  release_button(button);
}

// Presses the physical key alone and adds no shift; type_key does that for keysyms that need it.
void x_session::press_key(KeySym sym) const {
  XTestFakeKeyEvent(dpy_, XKeysymToKeycode(dpy_, sym), True, CurrentTime);
  flush();
}

void x_session::release_key(KeySym sym) const {
  XTestFakeKeyEvent(dpy_, XKeysymToKeycode(dpy_, sym), False, CurrentTime);
  flush();
}

void x_session::type_key(KeySym sym) const {
  const KeyCode code = XKeysymToKeycode(dpy_, sym);
  // Shift is needed when the keysym is on the key's second level and not its first: "A" shares a
  // key with "a", while an arrow goes out plain.
  const bool shifted =
      XkbKeycodeToKeysym(dpy_, code, 0, 0) != sym && XkbKeycodeToKeysym(dpy_, code, 0, 1) == sym;
  if (shifted) press_key(XK_Shift_L);
  press_key(sym);
  release_key(sym);
  if (shifted) release_key(XK_Shift_L);
}

void x_session::type_text(const std::string& text) const {
  // Printable ASCII characters are their own keysyms.
  for (char c : text) type_key(static_cast<KeySym>(static_cast<unsigned char>(c)));
}

void x_session::resize(Window w, int width, int height) const {
  XResizeWindow(dpy_, w, static_cast<unsigned>(width), static_cast<unsigned>(height));
  flush();
}

// Sends the request a window manager sends and does not wait for the program to act on it. With an
// empty event mask, the X server delivers the event to the client that created the window.
void x_session::close(Window w) const {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = XInternAtom(dpy_, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy_, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(dpy_, w, False, NoEventMask, &e);
  flush();
}

}  // namespace xharness
