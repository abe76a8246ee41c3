// Drives real programs on a private X server. An x_session starts its own
// Xvfb (no window manager, so windows sit exactly where their programs put
// them and the keyboard focus follows the pointer), launches programs on it,
// finds their windows by title, reads geometry, stacking order and pixels, and
// sends real input through the XTest extension.
//
// Lifetime: destroy every process before the session that launched it
// (declare the process after the session); the session stops Xvfb last.
#pragma once

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace xharness {

using std::chrono::milliseconds;

// How long a window, a frame or a change may take to show on a busy machine.
// Every wait ends as soon as its condition holds, so only a failing test
// waits this long.
constexpr std::chrono::seconds patience{20};

// X button numbers for press_button, release_button and click.
constexpr unsigned button_left = 1;
constexpr unsigned button_middle = 2;
constexpr unsigned button_right = 3;
constexpr unsigned button_wheel_up = 4;
constexpr unsigned button_wheel_down = 5;

// A launched program. Owns the child process: the destructor kills it with
// SIGKILL if it still runs, so no test leaves a program behind.
class process {
 public:
  // wait_exit's result when the program did not end in time.
  static constexpr int timed_out = -1;

  process() = default;
  process(process&& other) noexcept;
  process& operator=(process&& other) noexcept;
  process(const process&) = delete;
  process& operator=(const process&) = delete;
  ~process();

  pid_t pid() const { return pid_; }
  // Whether the program still runs; reaps it once it has ended.
  bool running();
  // Waits up to `limit` for the program to end and returns its exit status
  // (0 to 255), or 128 + the signal number if a signal ended it. A program
  // still running at the limit is killed with SIGKILL: the result is then
  // timed_out.
  int wait_exit(milliseconds limit);
  // SIGKILL and reap; does nothing once the program has ended.
  void kill();

 private:
  friend class x_session;
  explicit process(pid_t pid) : pid_(pid) {}
  bool reap(int options);

  pid_t pid_ = -1;
  std::optional<int> status_;
};

// A window's client area on the screen, in pixels.
struct rect {
  int x = 0, y = 0, width = 0, height = 0;
};

// Pixels of a window, rows from the top, each 0xRRGGBB.
struct image {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
  std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

constexpr std::uint32_t white = 0xffffff;
constexpr std::uint32_t black = 0x000000;

class x_session {
 public:
  // Starts `Xvfb -displayfd FD -screen 0 1280x1024x24 -nolisten tcp` on a free
  // display and connects to it. Throws std::runtime_error if it does not
  // answer within `limit`.
  explicit x_session(milliseconds limit = patience);
  // Closes the connection, then stops Xvfb with SIGTERM (SIGKILL if it has
  // not ended after a few seconds).
  ~x_session();
  x_session(const x_session&) = delete;
  x_session& operator=(const x_session&) = delete;

  // The display name, such as ":3", and the session's own connection.
  const std::string& display_name() const { return name_; }
  Display* display() const { return dpy_; }
  // X protocol errors on this process's connections since the session
  // started. A window that vanished between two calls causes one.
  int errors() const;

  // Starts `path` with `args` on this display: the environment is inherited
  // with DISPLAY replaced. The child is killed if the test process dies. Its
  // standard error goes to the file `stderr_path` if one is named.
  process launch(const std::string& path, const std::vector<std::string>& args = {},
                 const std::string& stderr_path = {}) const;

  // The viewable top-level window (a child of the root) titled exactly
  // `title`, or None.
  Window find_window(const std::string& title) const;
  // find_window, polled until the window is there or `limit` has passed.
  Window wait_window(const std::string& title, milliseconds limit) const;
  // The same for a title that begins with `prefix`.
  Window wait_window_prefix(const std::string& prefix, milliseconds limit) const;
  // The window's title; empty if it is gone.
  std::string title(Window w) const;
  // The client area of `w` on the screen; nullopt if the window is gone.
  std::optional<rect> geometry(Window w) const;
  // The top-level windows, bottom of the stack first.
  std::vector<Window> stacking_order() const;
  // Whether top-level window `upper` is stacked above `lower`.
  bool is_above(Window upper, Window lower) const;
  // The pixels of `w`'s client area (XGetImage); nullopt if the window is
  // gone, unmapped or not wholly on the screen. Throws std::runtime_error if
  // the server's pixels are not 32-bit TrueColor, least significant byte first.
  std::optional<image> capture(Window w) const;

  // Input through XTest. Each call reaches the server before it returns.
  // Without a window manager the keyboard goes to the window under the
  // pointer, and passive motion arrives only when the pointer really moves.
  void move_pointer(int screen_x, int screen_y) const;
  // Moves the pointer to pixel (x, y) of `w`'s client area.
  void move_pointer(Window w, int x, int y) const;
  void press_button(unsigned button) const;
  void release_button(unsigned button) const;
  void click(unsigned button) const;
  // The raw key that carries `sym`, without any modifier.
  void press_key(KeySym sym) const;
  void release_key(KeySym sym) const;
  // Presses and releases the key that types `sym`, holding Shift when the
  // keysym lies on the shifted level (upper-case letters, for example).
  void type_key(KeySym sym) const;
  // type_key for each character of `text` (printable ASCII).
  void type_text(const std::string& text) const;

  // Sets the client size of `w`, as a user dragging its frame would.
  void resize(Window w, int width, int height) const;
  // Sends the WM_DELETE_WINDOW message a window manager sends when the user
  // closes `w`.
  void close(Window w) const;

 private:
  void flush() const;
  void stop();

  pid_t server_ = -1;
  std::string name_;
  Display* dpy_ = nullptr;
};

// Calls `done` every `interval` until it returns true or `limit` has passed;
// returns whether it did. Prefer it to fixed sleeps.
bool wait_until(const std::function<bool()>& done, milliseconds limit,
                milliseconds interval = milliseconds(10));

}  // namespace xharness
