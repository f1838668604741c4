// tempora-gnome-idle under a real GNOME compositor: headless mutter as a
// throwaway user, on a session bus of the test's own (a dbus-daemon at a known
// address, so the test can end it), the saver's window on mutter's XWayland as
// in a GNOME session. The pointer moves through mutter's remote desktop: a
// virtual device, which mutter treats as a user's mouse (the idle monitor sees
// it, the window under the pointer gets the motion), where xdotool's XTEST
// input would stay inside XWayland and never reach the idle monitor.
#include <gtest/gtest.h>

#ifdef TEMPORA_GNOME_IDLE
#include <sys/stat.h>

#include <regex>

#include "hosts/host_fixture.h"
#include "platform/backend/headless/png.h"

namespace {

std::string BuildFile(const std::string& name) {
  return (std::filesystem::absolute(TemporaBinary()).parent_path() / name).string();
}

constexpr RGBColour Face{239, 207, 63};

struct Outcome {
  int exitCode = -1;
  std::string output;
};

// Runs a program with just this environment; its exit code and everything it printed.
Outcome RunProgram(const std::vector<std::string>& command, const std::vector<std::string>& env) {
  TempDir dir;
  const std::string out = dir / "output.txt";
  const pid_t pid = fork();
  if (pid == 0) {
    clearenv();
    for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
    const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, 1);
    dup2(fd, 2);
    std::vector<char*> argv;
    for (const std::string& a : command) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  Outcome run;
  const int status = WaitForProcess(pid, 20);
  if (status >= 0 && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  run.output = ReadFile(out);
  return run;
}

TEST(GnomeIdleCommandLine, HelpVersionAndBadValues) {
  const std::string watcher = BuildFile("tempora-gnome-idle");
  const std::string again = "tempora-gnome-idle: tempora-gnome-idle --help lists the options\n";
  // A day is 24 * 60 = 1440 minutes, 86400 seconds.
  const std::string minutes = "tempora-gnome-idle: --minutes takes a whole number from 1 to 1440, not ";
  const std::string seconds = "tempora-gnome-idle: --seconds takes a whole number from 1 to 86400, not ";
  const struct {
    std::vector<std::string> args;
    int exitCode;
    std::string output;
  } cases[] = {
      {{"--version"}, 0, "tempora-gnome-idle " TEMPORA_VERSION "\n"},
      {{"--minutes=0"}, 2, minutes + "\"0\"\n" + again},
      {{"--minutes=1441"}, 2, minutes + "\"1441\"\n" + again},
      {{"--seconds=1.5"}, 2, seconds + "\"1.5\"\n" + again},
      {{"--seconds="}, 2, seconds + "\"\"\n" + again},
      {{"--seconds=-3"}, 2, seconds + "\"-3\"\n" + again},
      {{"--minutes=5", "--seconds=3"}, 2, "tempora-gnome-idle: give --minutes or --seconds once\n" + again},
      {{"/s"}, 2, "tempora-gnome-idle: unknown option /s\n" + again},
      // Past -- everything is the saver's, and only the bus is missing then.
      {{"--seconds=86400", "--", "--bogus"}, 1,
       "tempora-gnome-idle: no session bus: Cannot autolaunch D-Bus without X11 $DISPLAY\n"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> command = {watcher};
    command.insert(command.end(), c.args.begin(), c.args.end());
    const Outcome run = RunProgram(command, {"PATH=/usr/bin:/bin"});
    EXPECT_EQ(run.exitCode, c.exitCode) << c.args[0];
    EXPECT_EQ(run.output, c.output) << c.args[0];
  }
  const Outcome help = RunProgram({watcher, "--help"}, {});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_EQ(help.output.rfind("Usage: tempora-gnome-idle [--minutes=N | --seconds=N] [-- TEMPORA-OPTION...]\n", 0), 0u)
      << help.output;
}

TEST(GnomeIdleCommandLine, WithoutTheSaverItSaysSo) {
  // The watcher alone in a folder, and no tempora on the PATH either.
  TempDir dir;
  const std::string alone = dir / "tempora-gnome-idle";
  std::filesystem::copy_file(BuildFile("tempora-gnome-idle"), alone);
  const Outcome run = RunProgram({alone}, {"PATH=" + dir.path()});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.output, "tempora-gnome-idle: cannot find tempora beside this program or on the PATH\n");
}

class Mutter : public ::testing::Test {
 protected:
  void SetUp() override {
    SKIP_OR_FAIL(HostTestObstacle({"mutter", "Xwayland", "dbus-daemon", "gdbus", "xwininfo", "import"}, true));
    ASSERT_TRUE(user_.Made());
    runtime_ = user_.Home() + "/run";
    mkdir(runtime_.c_str(), 0700);
    ASSERT_EQ(chown(runtime_.c_str(), user_.Uid(), gid_t(-1)), 0);
    user_.WriteHomeFile("CONTROL.INI", "");
    // The session bus where a systemd user session keeps it.
    bus_ = user_.Start("", {"dbus-daemon", "--session", "--address=unix:path=" + runtime_ + "/bus", "--nofork",
                            "--nopidfile"},
                       user_.Home() + "/dbus.log", {"XDG_RUNTIME_DIR=" + runtime_});
    ASSERT_TRUE(WaitUntil(20, [&] { return std::filesystem::exists(runtime_ + "/bus"); }))
        << ReadFile(user_.Home() + "/dbus.log");
  }

  void TearDown() override {
    // Mutter ended by a signal it answers takes XWayland's lock files in /tmp
    // with it, which the throwaway user's removal would leave to nobody.
    for (pid_t pid : ProcessesOf(user_.Uid(), "mutter")) kill(pid, SIGTERM);
    if (!WaitUntil(10, [&] { return ProcessesOf(user_.Uid(), "mutter").empty(); }))
      for (pid_t pid : ProcessesOf(user_.Uid(), "mutter")) kill(pid, SIGKILL);
    // Only ours: another server may have taken the number since.
    for (const std::string& display : displays_)
      for (const std::string& path : {"/tmp/.X" + display + "-lock", "/tmp/.X11-unix/X" + display}) {
        struct stat file;
        if (lstat(path.c_str(), &file) == 0 && file.st_uid == user_.Uid()) unlink(path.c_str());
      }
  }

  // Mutter on the session bus, with a virtual monitor of 1024 x 768 and
  // XWayland, answering on the idle monitor.
  void StartMutter() {
    const std::string log = user_.Home() + "/mutter.log";
    const int started = LinesWith(log, "Using public X11 display");
    user_.Start("", {"mutter", "--headless", "--wayland", "--virtual-monitor", "1024x768"}, log, BusEnv());
    // "Using public X11 display :0, (using :1 for managed services)"
    ASSERT_TRUE(WaitUntil(20, [&] { return LinesWith(log, "Using public X11 display") > started; }))
        << ReadFile(log);
    std::smatch m;
    const std::string text = ReadFile(log), last = text.substr(text.rfind("Using public X11 display"));
    ASSERT_TRUE(std::regex_search(last, m, std::regex("display :([0-9]+), \\(using :([0-9]+)"))) << text;
    display_ = ":" + m[1].str();
    displays_.push_back(m[1].str());
    displays_.push_back(m[2].str());
    ASSERT_TRUE(WaitUntil(20, [&] {
      return Run({"gdbus", "call", "--session", "--dest", "org.gnome.Mutter.IdleMonitor", "--object-path",
                  "/org/gnome/Mutter/IdleMonitor/Core", "--method", "org.gnome.Mutter.IdleMonitor.GetIdletime"}) == 0;
    })) << ReadFile(log);
    for (const auto& entry : std::filesystem::directory_iterator(runtime_))
      if (entry.path().filename().string().rfind(".mutter-Xwaylandauth.", 0) == 0) xauthority_ = entry.path();
    ASSERT_FALSE(xauthority_.empty()) << "no XWayland authority in " << runtime_;
  }

  std::vector<std::string> BusEnv() const {
    return {"XDG_RUNTIME_DIR=" + runtime_, "DBUS_SESSION_BUS_ADDRESS=unix:path=" + runtime_ + "/bus"};
  }
  // What a GNOME session gives its programs.
  std::vector<std::string> SessionEnv() const {
    std::vector<std::string> env = BusEnv();
    env.insert(env.end(), {"WAYLAND_DISPLAY=wayland-0", "XAUTHORITY=" + xauthority_});
    return env;
  }

  // Starts a command as the user in the session, its output into `log`.
  pid_t Start(const std::vector<std::string>& command, const std::string& log) const {
    return user_.Start(display_, command, log, SessionEnv());
  }
  // Runs one to its end: its exit code.
  int Run(std::vector<std::string> command) const {
    const std::vector<std::string> env = SessionEnv();
    command.insert(command.begin(), env.begin(), env.end());
    return user_.Run(display_, command, user_.Home() + "/tools.log", 20);
  }

  // The watcher with its options and the saver's.
  pid_t StartWatcher(const std::vector<std::string>& args, const std::vector<std::string>& saverArgs = {}) const {
    std::vector<std::string> command = {BuildFile("tempora-gnome-idle")};
    command.insert(command.end(), args.begin(), args.end());
    command.insert(command.end(), {"--", "--ini=" + user_.Home() + "/CONTROL.INI"});
    command.insert(command.end(), saverArgs.begin(), saverArgs.end());
    return Start(command, WatcherLog());
  }

  // How many connections the session bus has (each ":1.N" a client's own name).
  int BusClients() const {
    const std::string names = user_.Home() + "/names.txt";
    std::filesystem::remove(names);
    Run({"sh", "-c",
         "gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus "
         "--method org.freedesktop.DBus.ListNames > " + names});
    const std::string text = ReadFile(names);
    int n = 0;
    for (size_t at = text.find("':"); at != std::string::npos; at = text.find("':", at + 1)) ++n;
    return n;
  }
  // Whether a client listens for the idle monitor's WatchFired: the watcher
  // past its start, where a monitor that goes is one to wait for.
  bool WatcherListens() const {
    const std::string rules = user_.Home() + "/rules.txt";
    std::filesystem::remove(rules);
    Run({"sh", "-c",
         "gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus "
         "--method org.freedesktop.DBus.Debug.Stats.GetAllMatchRules > " + rules});
    return ReadFile(rules).find("member='WatchFired'") != std::string::npos;
  }
  std::string WatcherLog() const { return user_.Home() + "/watcher.log"; }

  // The exit code of a process started as the user, -1 when it has not ended within `seconds`.
  static int Ended(pid_t pid, double seconds) {
    int status = 0;
    if (!WaitUntil(seconds, [&] { return waitpid(pid, &status, WNOHANG) == pid; })) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::vector<pid_t> Savers() const { return ProcessesOf(user_.Uid(), "tempora"); }

  // Clock pixels in the saver's window as XWayland holds it, found by its
  // title in the window tree; -1 while there is no such window of 1024 x 768.
  int ClockInTheSaversWindow() const {
    const std::string tree = user_.Home() + "/tree.txt";
    std::filesystem::remove(tree);
    if (Run({"sh", "-c", "xwininfo -root -tree > " + tree}) != 0) return -1;
    std::smatch m;
    const std::string text = ReadFile(tree);
    if (!std::regex_search(text, m, std::regex("(0x[0-9a-f]+) \"Tempora, the Screen Saver\".* 1024x768\\+0\\+0")))
      return -1;
    const std::string shot = user_.Home() + "/saver.png";
    std::filesystem::remove(shot);
    int width = 0, height = 0;
    std::vector<RGBColour> pixels;
    if (Run({"import", "-window", m[1].str(), "png24:" + shot}) != 0 || !ReadPng(shot, width, height, pixels))
      return -1;
    return int(std::count(pixels.begin(), pixels.end(), Face));
  }

  // Moves the pointer as a mouse would; the device stays until `StopPointer`.
  void MovePointer(int dx, int dy) {
    pointer_ = Start({BuildFile("remote_pointer"), std::to_string(dx), std::to_string(dy)},
                     user_.Home() + "/pointer.log");
  }
  void StopPointer() {
    for (pid_t pid : ProcessesOf(user_.Uid(), "remote_pointer")) kill(pid, SIGTERM);
    Ended(pointer_, 10);
  }

  ThrowawayUser user_{"unused"};
  std::string runtime_, display_, xauthority_;
  std::vector<std::string> displays_;
  pid_t bus_ = -1, pointer_ = -1;
};

TEST_F(Mutter, IdleStartsTheSaverAPointerMoveEndsItAndIdleStartsItAgain) {
  StartMutter();
  const pid_t watcher = StartWatcher({"--seconds=3"});
  ASSERT_TRUE(WaitUntil(20, [&] { return Savers().size() == 1; })) << ReadFile(WatcherLog());
  const pid_t first = Savers()[0];
  ASSERT_TRUE(WaitUntil(20, [&] { return ClockInTheSaversWindow() > ClockPixels; })) << ReadFile(WatcherLog());
  MovePointer(40, 30);
  ASSERT_TRUE(WaitUntil(20, [&] { return !Alive(first); }))
      << ReadFile(WatcherLog()) << ReadFile(user_.Home() + "/pointer.log") << ReadFile(user_.Home() + "/mutter.log");
  StopPointer();
  // Idle again, the watcher starts another.
  ASSERT_TRUE(WaitUntil(20, [&] {
    const std::vector<pid_t> now = Savers();
    return now.size() == 1 && now[0] != first;
  })) << ReadFile(WatcherLog());
  EXPECT_EQ(Ended(watcher, 0), -1);
  // Nothing to report: the first saver ended with 0.
  EXPECT_EQ(ReadFile(WatcherLog()), "");
}

TEST_F(Mutter, ASaverRunningAlreadyStays) {
  StartMutter();
  const std::string log = user_.Home() + "/saver.log";
  const pid_t byHand =
      Start({std::filesystem::absolute(TemporaBinary()).string(), "--ini=" + user_.Home() + "/CONTROL.INI", "/s"}, log);
  ASSERT_TRUE(WaitUntil(20, [&] { return ClockInTheSaversWindow() > ClockPixels; })) << ReadFile(log);
  StartWatcher({"--seconds=1"});
  // The one the watcher starts sees the first one's instance lock and ends at once, with 0.
  ASSERT_TRUE(WaitUntil(20, [&] { return LinesWith(WatcherLog(), "another Tempora is running") == 1; }))
      << ReadFile(WatcherLog());
  ASSERT_TRUE(WaitUntil(20, [&] { return Savers().size() == 1; }));
  EXPECT_EQ(Ended(byHand, 0), -1);
  EXPECT_EQ(LinesWith(WatcherLog(), "tempora-gnome-idle:"), 0) << ReadFile(WatcherLog());
}

TEST_F(Mutter, TheWatcherFollowsARestartedMonitorAndEndsWithTheBus) {
  StartMutter();
  // The saver headless here, whose picture says it was started: the new
  // mutter's XWayland is not the display the watcher's environment names.
  const std::string picture = user_.Home() + "/started.png";
  const int clients = BusClients();
  const pid_t watcher = StartWatcher({"--seconds=5"}, {"--backend=headless", "--frames=1", "--png=" + picture});
  ASSERT_TRUE(WaitUntil(20, [&] { return BusClients() > clients; })) << ReadFile(WatcherLog());
  ASSERT_TRUE(WaitUntil(20, [&] { return WatcherListens(); })) << ReadFile(WatcherLog());
  // Mutter goes before the session has been idle that long, as the shell
  // does when it restarts, and another comes.
  for (pid_t pid : ProcessesOf(user_.Uid(), "mutter")) kill(pid, SIGTERM);
  ASSERT_TRUE(WaitUntil(20, [&] { return ProcessesOf(user_.Uid(), "mutter").empty(); }));
  StartMutter();
  ASSERT_FALSE(std::filesystem::exists(picture)) << "started before the restart";
  ASSERT_TRUE(WaitUntil(20, [&] { return std::filesystem::exists(picture); })) << ReadFile(WatcherLog());
  // The end of the session.
  kill(bus_, SIGTERM);
  EXPECT_EQ(Ended(watcher, 20), 0) << ReadFile(WatcherLog());
  EXPECT_EQ(ReadFile(WatcherLog()), "");
}

TEST_F(Mutter, WithoutTheIdleMonitorTheWatcherSaysSoAndEnds) {
  // The session bus alone: not GNOME.
  EXPECT_EQ(Ended(StartWatcher({}), 20), 1);
  EXPECT_EQ(ReadFile(WatcherLog()),
            "tempora-gnome-idle: GNOME's idle monitor (org.gnome.Mutter.IdleMonitor) is not on the session bus: "
            "The name org.gnome.Mutter.IdleMonitor was not provided by any .service files\n"
            "tempora-gnome-idle: this watcher works in GNOME sessions only; for other desktops tempora(6) says "
            "what starts the saver on idle\n");
}

}  // namespace

#else
TEST(Mutter, NeedsTheGnomeIdleWatcher) { GTEST_SKIP() << "this build has no tempora-gnome-idle (it needs GIO)"; }
#endif
