#pragma once
// A private X server for window tests: Xvfb on a display number it picks
// itself (so parallel test processes never meet), ended with the object.
// Also screenshots of its root window and pointer and key input through xdotool.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/backend/headless/png.h"
#include "support/deadline.h"

// The first of `programs` this machine lacks, as a reason to give; "" when it has them all.
inline std::string MissingProgram(const std::vector<std::string>& programs);

// A test that cannot run here is skipped, except under CI, which installs
// everything the tests need: there it fails.
#define SKIP_OR_FAIL(why)                                      \
  do {                                                         \
    if (const std::string reason_ = (why); !reason_.empty()) { \
      if (std::getenv("CI")) FAIL() << reason_;                \
      GTEST_SKIP() << reason_;                                 \
    }                                                          \
  } while (0)

class XvfbServer {
 public:
  XvfbServer() = default;
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;
  ~XvfbServer() { Stop(); }

  static bool ProgramExists(const std::string& name) {
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
  }

  // Starts the server with one screen of the given size; "" or why it could not.
  // `options`: more of Xvfb's (-extension NAME leaves one out).
  std::string Start(int width = 640, int height = 480, int depth = 24, const std::vector<std::string>& options = {}) {
    int fds[2];
    if (pipe(fds) != 0) return "no pipe for Xvfb";
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x" +
                               std::to_string(depth);
    owner_ = getpid();
    pid_ = fork();
    if (pid_ < 0) return "cannot fork for Xvfb";
    if (pid_ == 0) {
      close(fds[0]);
      const int null = open("/dev/null", O_RDWR);
      dup2(null, 0);
      dup2(null, 1);
      dup2(null, 2);
      const std::string fd = std::to_string(fds[1]);
      // -noreset: the pointer and screen stay as a test left them when a client goes.
      std::vector<const char*> argv{"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(),
                                    "-noreset", "-nolisten", "tcp"};
      for (const std::string& o : options) argv.push_back(o.c_str());
      argv.push_back(nullptr);
      execvp("Xvfb", const_cast<char* const*>(argv.data()));
      _exit(127);
    }
    close(fds[1]);
    // Xvfb writes the display number it took once it accepts clients.
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    const auto end = Deadline(15);
    while (poll(&p, 1, MillisecondsLeft(end)) > 0) {
      char c;
      if (read(fds[0], &c, 1) != 1 || c == '\n') break;
      number += c;
    }
    close(fds[0]);
    if (number.empty()) {
      Stop();
      return "Xvfb did not start";
    }
    display_ = ":" + number;
    return "";
  }

  // Only the process that started the server ends it: a forked child leaving
  // through exit() (as a native message box may) must not take it down.
  // SIGKILL takes the display away from its clients without a word.
  void Stop(int signal = SIGTERM) {
    if (pid_ > 0 && getpid() == owner_) StopProcess(pid_, 10, signal);
    pid_ = -1;
  }

  // Starts a server for a test that also drives it with xdotool and reads it
  // with ImageMagick: "" when it runs, else why not.
  std::string StartWithTools(int width, int height) {
    for (const char* tool : {"Xvfb", "xdotool", "import"})
      if (!ProgramExists(tool)) return std::string(tool) + " is missing";
    return Start(width, height);
  }

  const std::string& Display() const { return display_; }

  // Starts a client of this display (a window manager, a compositor), its
  // output in `log`: its process, for StopProcess.
  pid_t StartClient(const std::vector<std::string>& command, const std::string& log) const {
    const pid_t pid = fork();
    if (pid == 0) {
      setenv("DISPLAY", display_.c_str(), 1);
      if (!freopen(log.c_str(), "w", stdout) || !freopen(log.c_str(), "a", stderr)) _exit(126);
      std::vector<char*> argv;
      for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
      argv.push_back(nullptr);
      execvp(argv[0], argv.data());
      _exit(127);
    }
    return pid;
  }

  // Runs a command with this display; true when it succeeded.
  bool Run(const std::string& command) const { return std::system(Bounded(command).c_str()) == 0; }

  // What a command run with this display printed, or "" when it failed.
  std::string Output(const std::string& command) const {
    FILE* pipe = popen(Bounded(command).c_str(), "r");
    if (!pipe) return "";
    std::string out;
    char buffer[256];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    return pclose(pipe) == 0 ? out : "";
  }

  // The whole screen as the X server holds it.
  bool Screenshot(const std::string& pngPath, int& width, int& height,
                  std::vector<RGBColour>& pixels) const {
    if (!Run("import -window root png24:" + pngPath)) return false;
    return ReadPng(pngPath, width, height, pixels);
  }

 private:
  // The command with this display, ended (all of its pipeline) should it hang:
  // a tool waiting for a window that never comes fails instead.
  std::string Bounded(const std::string& command) const {
    std::string quoted = "'";
    for (char c : command) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return "DISPLAY=" + display_ + " timeout -k 5 " + std::to_string(int(60 * TimeScale())) + " sh -c " +
           quoted + "'";
  }

  pid_t pid_ = -1;
  pid_t owner_ = -1;
  std::string display_;
};

inline std::string MissingProgram(const std::vector<std::string>& programs) {
  for (const std::string& p : programs)
    if (!XvfbServer::ProgramExists(p)) return p + " is missing (tools/install-deps.sh installs it)";
  return "";
}
