#pragma once
// What the host tests share: the processes of a user, a
// throwaway user for the hosts that never run a hack as root, programs run
// as that user, and how a clock is recognised on screen.
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "hosts/test_client.h"
#include "support/deadline.h"
#include "support/program.h"
#include "support/xvfb.h"

// The face, its ticks and the panel's digits are palette entry 1, RGB (239, 207, 63):
// as a pixel of a 24-bit TrueColor visual 0xEFCF3F; of a 16-bit one (5-6-5 bits)
// 239 >> 3 = 29, 207 >> 2 = 51, 63 >> 3 = 7, so 29 << 11 | 51 << 5 | 7 = 0xEE67.
constexpr uint32_t FacePixel24 = 0xEFCF3F;
constexpr uint32_t FacePixel16 = 0xEE67;

// Pixels of that value in [x0, x1) x [y0, y1) of a picture `width` wide.
inline int CountPixels(const std::vector<uint32_t>& pixels, int width, uint32_t value, int x0 = 0,
                       int y0 = 0, int x1 = INT_MAX, int y1 = INT_MAX) {
  if (width <= 0) return 0;
  const int height = int(pixels.size()) / width;
  int n = 0;
  for (int y = std::max(0, y0); y < std::min(height, y1); ++y)
    for (int x = std::max(0, x0); x < std::min(width, x1); ++x)
      if (pixels[size_t(y) * width + x] == value) ++n;
  return n;
}

// A clock face is hundreds of pixels of its colour even in a preview pane
// (a ring of radius 60 alone is about 2 * pi * 60 = 377).
constexpr int ClockPixels = 300;

inline std::string Hex(unsigned long id) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%lx", id);
  return text;
}

// Live (not zombie) processes of a user whose command is `name` (any, when empty).
inline std::vector<pid_t> ProcessesOf(uid_t uid, const std::string& name) {
  std::vector<pid_t> out;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", ignored)) {
    const std::string pid = entry.path().filename();
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream status(entry.path() / "status");
    std::string line, command, state;
    uid_t owner = uid_t(-1);
    while (std::getline(status, line)) {
      if (line.rfind("Name:", 0) == 0) command = line.substr(line.find_first_not_of(" \t", 5));
      if (line.rfind("State:", 0) == 0) state = line.substr(line.find_first_not_of(" \t", 6), 1);
      if (line.rfind("Uid:", 0) == 0) owner = uid_t(std::stoul(line.substr(4)));
    }
    if (owner == uid && (name.empty() || command == name) && state != "Z") out.push_back(pid_t(std::stol(pid)));
  }
  return out;
}

inline bool Alive(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("State:", 0) == 0) return line.find('Z') == std::string::npos;
  return false;
}

// A user made for one test and removed with everything it ran. Needs root.
class ThrowawayUser {
 public:
  explicit ThrowawayUser(const std::string& password) {
    name_ = "tmphost" + std::to_string(getpid()) + "x" + std::to_string(counter_++);
    home_ = "/tmp/" + name_ + "-home";
    const std::string add = "useradd --create-home --home-dir " + home_ + " --shell /bin/sh " +
                            name_ + " >/dev/null 2>&1";
    // Another test may hold the lock on /etc/passwd for a moment.
    if (!WaitUntil(10, [&] { return std::system(add.c_str()) == 0; })) return;
    std::system(("echo '" + name_ + ":" + password + "' | chpasswd").c_str());
    if (passwd* p = getpwnam(name_.c_str())) {
      uid_ = p->pw_uid;
      made_ = true;
    }
  }
  ~ThrowawayUser() {
    if (!made_) return;
    // Whatever it still runs goes first, one process at a time.
    WaitUntil(5, [&] {
      const std::vector<pid_t> left = ProcessesOf(uid_, "");
      for (pid_t pid : left) kill(pid, SIGKILL);
      return left.empty();
    });
    const std::string remove = "userdel --remove " + name_ + " >/dev/null 2>&1";
    WaitUntil(10, [&] { return std::system(remove.c_str()) == 0 || !getpwnam(name_.c_str()); });
    std::error_code ignored;
    std::filesystem::remove_all(home_, ignored);
  }
  ThrowawayUser(const ThrowawayUser&) = delete;
  ThrowawayUser& operator=(const ThrowawayUser&) = delete;

  bool Made() const { return made_; }
  const std::string& Name() const { return name_; }
  const std::string& Home() const { return home_; }
  uid_t Uid() const { return uid_; }

  // A file in the home, owned by the user.
  void WriteHomeFile(const std::string& name, const std::string& text) const {
    const std::string path = home_ + "/" + name;
    std::ofstream(path) << text;
    std::system(("chown " + name_ + " " + path).c_str());
  }

  // Starts a command as the user with a clean environment: DISPLAY, HOME, PATH
  // and `env`; its output goes to `log`. Answers the runuser process.
  pid_t Start(const std::string& display, const std::vector<std::string>& command,
              const std::string& log, const std::vector<std::string>& env = {}) const {
    std::vector<std::string> args = {"runuser", "-u", name_, "--", "env", "-i", "DISPLAY=" + display,
                                     "HOME=" + home_, "PATH=/usr/bin:/bin"};
    args.insert(args.end(), env.begin(), env.end());
    args.insert(args.end(), command.begin(), command.end());
    const pid_t pid = fork();
    if (pid == 0) {
      const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
      dup2(out, 1);
      dup2(out, 2);
      const int null = open("/dev/null", O_RDONLY);
      dup2(null, 0);
      if (chdir(home_.c_str()) != 0) _exit(126);
      std::vector<char*> argv;
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execvp("runuser", argv.data());
      _exit(127);
    }
    return pid;
  }
  // Runs a command as the user to its end: its exit code (-1 after `seconds`).
  int Run(const std::string& display, const std::vector<std::string>& command,
          const std::string& log, double seconds = 10) const {
    const int status = WaitForProcess(Start(display, command, log), seconds);
    return status >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  static inline int counter_ = 0;
  std::string name_, home_;
  uid_t uid_ = uid_t(-1);
  bool made_ = false;
};

// Why a host test cannot run here, or "" when it can. Under CI it must run.
inline std::string HostTestObstacle(const std::vector<std::string>& programs, bool needsRoot) {
  if (needsRoot && getuid() != 0)
    return "needs root: the hosts never run a hack as root, so the test makes a throwaway user";
  return MissingProgram(programs);
}

// How many lines of a file contain `text`.
inline int LinesWith(const std::string& path, const std::string& text) {
  std::ifstream in(path);
  std::string line;
  int n = 0;
  while (std::getline(in, line))
    if (line.find(text) != std::string::npos) ++n;
  return n;
}

// An X server, a client of the test's own and a throwaway user: the daemon's tests.
class DaemonUserTest : public ::testing::Test {
 protected:
  // Sets them up, or skips (fails under CI) without one of `programs` or root.
  void Prepare(const std::vector<std::string>& programs) {
    SKIP_OR_FAIL(HostTestObstacle(programs, true));
    SKIP_OR_FAIL(server_.Start(800, 600));
    client_ = std::make_unique<TestClient>(server_.Display());
    ASSERT_TRUE(client_->Connected());
    user_ = std::make_unique<ThrowawayUser>("Tick-Tock-42");
    ASSERT_TRUE(user_->Made()) << "useradd failed";
  }

  XvfbServer server_;
  std::unique_ptr<TestClient> client_;
  std::unique_ptr<ThrowawayUser> user_;
};
