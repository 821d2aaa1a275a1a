// lumoq4 started in a child process that keeps running: its output is read as it comes, and its windows are
// found on the display by the child's process id and closed as a user closes them (the window manager's
// close request), so that a test sees the event loop answer.
#pragma once

#include <xcb/xcb.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

class RunningLumoq4 {
public:
  // `args` goes to the shell as it stands, `env` before the program; the child runs in `dir`. The shell
  // execs the program, so that the child's process id is the program's.
  RunningLumoq4(const std::string &args, const std::string &env, const std::string &dir) {
    const std::string command = "cd '" + dir + "' && exec env " + env + " '" LUMOQ4_EXE "' " + args + " 2>&1";
    int channel[2];
    if (pipe(channel) != 0) return;
    child_ = fork();
    if (child_ < 0) return;
    if (child_ == 0) {
      setpgid(0, 0);
      dup2(channel[1], STDOUT_FILENO);
      close(channel[0]);
      close(channel[1]);
      execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char *>(nullptr));
      _exit(127);
    }
    close(channel[1]);
    output_ = channel[0];
  }
  RunningLumoq4(const RunningLumoq4 &) = delete;
  RunningLumoq4 &operator=(const RunningLumoq4 &) = delete;
  ~RunningLumoq4() {
    if (child_ > 0 && !ended_) {
      kill(-child_, SIGKILL);
      waitpid(child_, nullptr, 0);
    }
    if (output_ >= 0) close(output_);
  }

  pid_t pid() const { return child_; }
  const std::string &out() const { return out_; }

  // Reads the output until it holds `text`; false when the child closed its output first or the time ran out.
  bool waitForOutput(const std::string &text, int seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (out_.find(text) == std::string::npos)
      if (!readSome(deadline)) return false;
    return true;
  }

  // Still running (not yet ended).
  bool running() {
    if (child_ <= 0 || ended_) return false;
    int status = 0;
    if (waitpid(child_, &status, WNOHANG) == 0) return true;
    ended_ = true;
    exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return false;
  }

  // Reads the rest of the output and gives the exit code; a child still running after `seconds` is killed
  // (-1).
  int finish(int seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (readSome(deadline)) {
    }
    if (!ended_) {
      if (std::chrono::steady_clock::now() >= deadline) kill(-child_, SIGKILL);
      int status = 0;
      waitpid(child_, &status, 0);
      ended_ = true;
      exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return exitCode_;
  }

private:
  bool readSome(std::chrono::steady_clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (output_ < 0 || left.count() <= 0) return false;
    pollfd ready = {output_, POLLIN, 0};
    if (poll(&ready, 1, static_cast<int>(left.count())) <= 0) return true;
    char buffer[4096];
    const ssize_t n = read(output_, buffer, sizeof buffer);
    if (n <= 0) return false;
    out_.append(buffer, static_cast<size_t>(n));
    return true;
  }

  pid_t child_ = -1;
  int output_ = -1;
  bool ended_ = false;
  int exitCode_ = -1;
  std::string out_;
};

// The shown top-level windows of one process on the display of DISPLAY, by the process id each window carries
// (_NET_WM_PID).
class DisplayWindows {
public:
  DisplayWindows() : connection_(xcb_connect(nullptr, nullptr), xcb_disconnect) {
    if (xcb_connection_has_error(connection_.get())) connection_.reset();
  }
  bool connected() const { return connection_ != nullptr; }

  // The titles of the shown top-level windows of `pid`, in the display's stacking order.
  std::vector<std::string> titlesOf(pid_t pid) {
    std::vector<std::string> titles;
    for (xcb_window_t window : windowsOf(pid)) titles.push_back(text(window, atom("_NET_WM_NAME")));
    return titles;
  }

  // Sends the close request of the window manager to every shown top-level window of `pid`; their number.
  int closeWindowsOf(pid_t pid) {
    const std::vector<xcb_window_t> windows = windowsOf(pid);
    for (xcb_window_t window : windows) {
      xcb_client_message_event_t event;
      std::memset(&event, 0, sizeof event);
      event.response_type = XCB_CLIENT_MESSAGE;
      event.format = 32;
      event.window = window;
      event.type = atom("WM_PROTOCOLS");
      event.data.data32[0] = atom("WM_DELETE_WINDOW");
      event.data.data32[1] = XCB_CURRENT_TIME;
      xcb_send_event(connection_.get(), 0, window, XCB_EVENT_MASK_NO_EVENT,
                     reinterpret_cast<const char *>(&event));
    }
    xcb_flush(connection_.get());
    return static_cast<int>(windows.size());
  }

private:
  template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

  xcb_atom_t atom(const char *name) {
    xcb_connection_t *c = connection_.get();
    Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(name), name), nullptr), std::free);
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
  }

  Reply<xcb_get_property_reply_t> property(xcb_window_t window, xcb_atom_t name) {
    xcb_connection_t *c = connection_.get();
    return Reply<xcb_get_property_reply_t>(
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, name, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024),
                               nullptr),
        std::free);
  }

  std::string text(xcb_window_t window, xcb_atom_t name) {
    Reply<xcb_get_property_reply_t> reply = property(window, name);
    if (!reply) return "";
    return std::string(static_cast<const char *>(xcb_get_property_value(reply.get())),
                       static_cast<size_t>(xcb_get_property_value_length(reply.get())));
  }

  std::vector<xcb_window_t> windowsOf(pid_t pid) {
    std::vector<xcb_window_t> found;
    if (!connection_) return found;
    xcb_connection_t *c = connection_.get();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr), std::free);
    if (!tree) return found;
    const xcb_atom_t pidAtom = atom("_NET_WM_PID");
    const xcb_window_t *children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); i++) {
      Reply<xcb_get_window_attributes_reply_t> attributes(
          xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, children[i]), nullptr), std::free);
      if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE) continue;
      Reply<xcb_get_property_reply_t> owner = property(children[i], pidAtom);
      if (!owner || xcb_get_property_value_length(owner.get()) != 4) continue;
      if (*static_cast<const uint32_t *>(xcb_get_property_value(owner.get())) == static_cast<uint32_t>(pid))
        found.push_back(children[i]);
    }
    return found;
  }

  std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection_;
};
